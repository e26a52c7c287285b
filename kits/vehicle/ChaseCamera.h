#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace fc {

class Transform;

// The vehicle kit's chase camera, on the camera's object: it sits `distance`
// behind and `height` above its target along the target's heading (levelled,
// so the view does not roll with the truck), looks at the target tilted down
// by `pitch` degrees, and follows with exponential smoothing (per second) of
// position and heading. It places itself at once when enabled or retargeted.
class ChaseCamera : public Behaviour {
public:
    Ref<Transform> playerCar;
    float distance = 10.0f;
    float height = 3.5f;
    float pitch = 1.0f;               // degrees below looking straight at the target
    float targetHeight = 1.5f;        // looks at this far above the target's origin
    float positionSmoothing = 6.0f;   // 1/s
    float headingSmoothing = 3.0f;    // 1/s

    void SetTarget(Transform* target);
    // Jumps to the resting place behind the target (cuts, teleports).
    void Snap();

    void OnEnable() override;
    void LateUpdate() override;

private:
    void Place(float positionBlend, float headingBlend);

    float heading = 0.0f;  // degrees about world up
    bool placed = false;
};

}  // namespace fc
