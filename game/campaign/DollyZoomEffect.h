#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace fc {

class Camera;
class Transform;

// The dolly-zoom shot, on a camera: held buttons move it towards or away from
// `target` while the field of view follows the distance, so the target keeps
// roughly its framing as the background swells or shrinks. The camera stops
// `minimumDistance()` short of the target, where the view is 120 degrees
// wide: nearer, the field of view would run on towards 180 degrees.
class DollyZoomEffect : public Behaviour {
public:
    static constexpr float maxFieldOfView = 120.0f;
    // The framing is kept at 0.3 of the height, so the view narrows at once.
    static constexpr float framingFactor = 0.3f;

    // ---- scene-configured ----
    Ref<Transform> target;
    float dollySpeed = 1.0f;
    float maxMoveValue = 1.0f;

    // ---- held buttons and state ----
    bool moveBackWard = false;
    bool moveForward = false;
    Ref<Camera> camera;
    float initialFrustumHeight = 0.0f;
    float moveValue = 0.0f;

    DollyZoomEffect();

    void Start() override;
    void Update() override;

    void ToogleForWardBool(bool value) { moveForward = value; }
    void ToogleBackWardBool(bool value) { moveBackWard = value; }

    // The frustum's height at `distance` for the camera's field of view.
    float ComputeHeight(float distance) const;
    // 2 atan(height x 0.3 / distance), in degrees.
    static float ComputeFieldOfView(float height, float distance);
    // The nearest the camera comes to its target.
    float minimumDistance() const;

private:
    float DistanceToTarget() const;
    // How far along its forward axis the camera may go before it is
    // minimumDistance() from the target (the whole `wanted` when it never is).
    float AllowedForward(float wanted) const;
};

}  // namespace fc
