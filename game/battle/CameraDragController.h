#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <vector>

namespace fc {

class FirstPersonController;
class Image;
class RectTransform;
class Transform;

// Looking around by dragging a finger (or the mouse) across the screen: yaw
// without limit, pitch between the two angles, smoothed, and the held gun
// trailing the view. A drag starts only inside the drag area and outside
// every stop rectangle (the HUD buttons), so pressing fire does not turn the
// view. The controller's right stick aims the same way.
class CameraDragController : public Behaviour {
public:
    // ---- scene-configured ----
    Ref<Image> dragArea;
    std::vector<Ref<RectTransform>> stopDragButtons;
    Ref<Transform> cameraTransform;
    Ref<FirstPersonController> fps;
    float horizontalSensitivity = 0.15f;  // degrees per pixel
    float verticalSensitivity = 0.15f;
    float smoothTime = 0.05f;
    float minVerticalAngle = -45.0f;
    float maxVerticalAngle = 60.0f;
    // The right stick turns the view as a finger moving this many pixels a
    // second would, through the same smoothing as a drag.
    float stickPixelsPerSecond = 900.0f;

    // ---- run time (x yaw, y pitch; degrees) ----
    Vector2 targetRotation;
    Vector2 currentRotation;
    Vector2 rotationVelocity;
    bool dragging = false;
    int activeFingerId = -1;

    static constexpr float gunTrailFactor = 0.15f;

    void Update() override;
    void LateUpdate() override;

    // A screen point where a finger may start a drag: the drag area's centre,
    // moved off any stop rectangle it falls in. False when there is none.
    bool FindDragStart(Vector2& point) const;
    // The finger movement, in pixels, that turns the view (once it has
    // settled) so its centre looks at `worldPoint`; pitch is held to its limits.
    Vector2 DragTowards(const Vector3& worldPoint) const;
    bool CanStartDragAt(const Vector2& point) const;

private:
    void ApplyDrag(const Vector2& fingerMovement);
    void ApplyStick();
};

}  // namespace fc
