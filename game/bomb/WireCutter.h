#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Layers.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector2.h"
#include "game/bomb/BombLevelLink.h"

#include <string>

namespace fc {

class Animator;
class BombTimer;
class Camera;
class GameObject;
class Transform;

// The wire phase (enabled by the bomb once the code is right): the first
// finger's swipe, taken at the wires' depth in front of the camera, is cast
// as a ray from its start to its end against the wire layers. The first wire
// it crosses is cut: the red one defuses the bomb and completes the level;
// the wrong one blows it up. A swipe that crosses nothing shows the retry
// hint. While the level is paused no swipe is read.
class WireCutter : public Behaviour {
public:
    static constexpr float retryHintSeconds = 1.0f;
    static constexpr float wrongWireFailDelay = 2.5f;
    static constexpr int defusedFontSize = 68;

    // ---- scene-configured ----
    BombLevelLink Gm;
    Ref<BombTimer> bombTimer;
    std::string correctWireTag = "RedWire";
    std::string wrongWireTag = "WrongWire";
    LayerMask allWireLayers = LayerMask::Everything();
    Ref<Transform> correctWireTransform;
    Ref<Transform> wrongWireTransform;
    Ref<GameObject> tryToCutWirePanel;
    Ref<GameObject> endingFolder;
    Ref<GameObject> bombDefuseScene;
    Ref<Animator> cutAnimation;  // the cut wire's snap, enabled on success
    Ref<Camera> swipeCamera;     // the view the swipe is read in; the main camera when unset

    // ---- state ----
    Vector2 startTouchPos;
    Vector2 endTouchPos;
    bool isDragging = false;
    bool canDrag = true;

    WireCutter();

    void Update() override;

    // Reads the swipe from startTouchPos to endTouchPos now.
    void TestSwipe();
    // The bomb went off: no more swipes, no retry hint.
    void StopSwiping();

    Routine TryToCutWireCor();
    Routine CutCorrectWire();
    Routine CutWrongWire();

private:
    Camera* ViewCamera() const;
};

}  // namespace fc
