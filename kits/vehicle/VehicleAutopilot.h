#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace fc {

class Transform;
class VehicleController;

enum class AutopilotState { Idle, Driving, Arrived };

// Drives a vehicle to a target the way a player would: each frame it pushes
// the "Horizontal" (steer) and "Vertical" (gas / brake) input axes that the
// driving HUD reads from the keyboard, so it works only while the HUD is on,
// like the player's own hands. Straight at the target at `cruiseSpeed`,
// slowing down over the last `slowDownDistance`, braking to a stop within
// `arriveDistance`; then the axes go back to the keyboard.
class VehicleAutopilot : public Behaviour {
public:
    Ref<VehicleController> vehicle;  // on this object when not set
    float cruiseSpeed = 30.0f;       // km/h
    float arriveDistance = 4.0f;     // m, ground distance from the vehicle's origin
    float slowDownDistance = 25.0f;  // m
    float fullLockAngle = 35.0f;     // degrees off the target for full steer

    void DriveTo(Transform* target);
    void Stop();
    AutopilotState state() const { return current; }
    // Ground distance to the target (infinity without one).
    float remainingDistance() const;

    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    void Push(float steer, float vertical);

    Ref<Transform> target;
    AutopilotState current = AutopilotState::Idle;
};

}  // namespace fc
