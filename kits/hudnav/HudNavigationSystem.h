#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"

#include <vector>

namespace fc {

class Camera;
class HudNavigationElement;
class Image;
class RectTransform;
class Text;
class Transform;

// Where a HUD navigation element shows this frame.
struct HudIndicator {
    bool visible = false;
    bool onScreen = false;     // a marker over the thing; else an arrow at the edge
    Vector2 screenPosition;    // pixels, bottom-left origin
    float arrowAngle = 0.0f;   // degrees, counter-clockwise from up, for the edge arrow
    float distance = 0.0f;     // m from the player
};

// The HUD navigation kit's system, on a screen canvas (its object): for
// every enabled HudNavigationElement it places a marker (with the distance
// in metres) where the element shows through `playerCamera`, or an arrow at
// the screen's edge, `edgeMargin` pixels in, pointing the way to it.
// `ChangePlayer` switches camera and player with the controller mode.
class HudNavigationSystem : public Behaviour {
public:
    Ref<Camera> playerCamera;
    Ref<Transform> playerTransform;
    float edgeMargin = 48.0f;  // pixels
    float markerSize = 36.0f;  // canvas units

    void ChangePlayer(Camera* camera, Transform* player);
    // Where `element` shows through the current camera.
    HudIndicator Indicate(const HudNavigationElement& element) const;

    void LateUpdate() override;

private:
    struct Marker {
        Ref<RectTransform> root;
        Ref<Image> dot;
        Ref<Image> arrow;
        Ref<Text> label;
        int shownDistance = -1;
    };
    void EnsureMarkers(std::size_t count);
    void Hide(Marker& m);

    std::vector<Marker> markers;
};

}  // namespace fc
