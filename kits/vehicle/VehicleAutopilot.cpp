#include "kits/vehicle/VehicleAutopilot.h"

#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Mathf.h"
#include "kits/vehicle/VehicleController.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace fc {

namespace {

float GroundDistance(const Vector3& a, const Vector3& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

void VehicleAutopilot::Awake() {
    if (!vehicle) vehicle = GetComponent<VehicleController>();
}

void VehicleAutopilot::DriveTo(Transform* destination) {
    target = destination;
    current = destination ? AutopilotState::Driving : AutopilotState::Idle;
}

void VehicleAutopilot::Stop() {
    if (current == AutopilotState::Driving) Push(0.0f, 0.0f);
    current = AutopilotState::Idle;
    target.Reset();
}

void VehicleAutopilot::OnDisable() { Stop(); }

float VehicleAutopilot::remainingDistance() const {
    const Transform* t = target.get();
    const VehicleController* v = vehicle.get();
    if (t == nullptr || v == nullptr) return std::numeric_limits<float>::infinity();
    return GroundDistance(v->transform()->position(), t->position());
}

void VehicleAutopilot::Push(float steer, float vertical) {
    InputSystem::PushAxis("Horizontal", steer);
    InputSystem::PushAxis("Vertical", vertical);
}

void VehicleAutopilot::Update() {
    if (current != AutopilotState::Driving) return;
    VehicleController* v = vehicle.get();
    const Transform* t = target.get();
    if (v == nullptr || t == nullptr) {
        Stop();
        return;
    }
    const float distance = remainingDistance();
    const float speed = v->speed();
    if (distance <= arriveDistance) {
        // Brake to a stand, then hand the axes back (a brake held at a stand would reverse).
        if (speed > 1.0f) {
            Push(0.0f, -1.0f);
        } else {
            Push(0.0f, 0.0f);
            current = AutopilotState::Arrived;
        }
        return;
    }
    const Vector3 local = v->transform()->InverseTransformPoint(t->position());
    const float angle = std::atan2(local.x, local.z) * Mathf::Rad2Deg;
    const float steer = std::clamp(angle / fullLockAngle, -1.0f, 1.0f);
    // Slower into the finish and through tight turns.
    const float near = std::clamp((distance - arriveDistance) / slowDownDistance, 0.2f, 1.0f);
    const float turn = 1.0f - 0.6f * std::min(std::fabs(angle) / 90.0f, 1.0f);
    const float wanted = cruiseSpeed * near * turn;
    float vertical = std::clamp((wanted - speed) / 5.0f, -1.0f, 1.0f);
    // Behind the vehicle: no braking into reverse, just turn round on a light throttle.
    if (std::fabs(angle) > 100.0f) vertical = std::max(vertical, 0.3f);
    // Never exactly 0 while driving: a pushed 0 hands the axis back to the keyboard.
    if (vertical == 0.0f) vertical = 1e-3f;
    Push(steer == 0.0f ? 1e-3f : steer, vertical);
}

}  // namespace fc
