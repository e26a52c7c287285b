#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

#include <vector>

namespace fc {

class RoadNetwork;
class Transform;
class VehicleController;

enum class AutopilotState { Idle, Driving, Arrived };

// Drives a vehicle to a target the way a player would: each frame it pushes
// the "Horizontal" (steer) and "Vertical" (gas / brake) input axes that the
// driving HUD reads from the keyboard, so it works only while the HUD is on,
// like the player's own hands. Given the level's roads it follows them (the
// minimap's route, looking a little ahead along it), else it heads straight
// at the target; at `cruiseSpeed`, slower through turns and over the last
// `slowDownDistance`, braking to a stop within `arriveDistance`; then the
// axes go back to the keyboard.
class VehicleAutopilot : public Behaviour {
public:
    Ref<VehicleController> vehicle;  // on this object when not set
    float cruiseSpeed = 30.0f;       // km/h
    float arriveDistance = 4.0f;     // m, ground distance from the vehicle's origin
    float slowDownDistance = 25.0f;  // m
    float fullLockAngle = 35.0f;     // degrees off the target for full steer

    // `roads` may be null (straight at the target); it must outlive the drive.
    void DriveTo(Transform* target, const RoadNetwork* roads = nullptr);
    void Stop();
    AutopilotState state() const { return current; }
    // Ground distance to the target (infinity without one).
    float remainingDistance() const;

    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    void Push(float steer, float vertical);
    void Plan();
    Vector3 AimPoint(const Vector3& from, float lookAhead);

    Ref<Transform> target;
    const RoadNetwork* network = nullptr;
    std::vector<Vector3> path;
    std::size_t segment = 0;
    Vector3 plannedTo;
    AutopilotState current = AutopilotState::Idle;
};

}  // namespace fc
