#include "kits/vehicle/VehicleAutopilot.h"

#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Mathf.h"
#include "kits/minimap/RoadNetwork.h"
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

void VehicleAutopilot::DriveTo(Transform* destination, const RoadNetwork* roads) {
    target = destination;
    network = roads;
    current = destination ? AutopilotState::Driving : AutopilotState::Idle;
    Plan();
}

void VehicleAutopilot::Plan() {
    path.clear();
    segment = 0;
    const Transform* t = target.get();
    const VehicleController* v = vehicle.get();
    if (t == nullptr || v == nullptr) return;
    plannedTo = t->position();
    if (network != nullptr && network->baked()) {
        network->FindRoute(v->transform()->position(), plannedTo, path);
    } else {
        path.push_back(v->transform()->position());
        path.push_back(plannedTo);
    }
}

Vector3 VehicleAutopilot::AimPoint(const Vector3& from, float lookAhead) {
    // Past the end of the current leg: on to the next.
    while (segment + 2 < path.size()) {
        const Vector3 a = path[segment];
        const Vector3 b = path[segment + 1];
        const float dx = b.x - a.x;
        const float dz = b.z - a.z;
        const float lengthSq = dx * dx + dz * dz;
        // A leg of next to no length (a vehicle standing on the road: the path's first two
        // points) is passed at once; divided through, its direction is noise.
        const float t = lengthSq > 1e-6f ? ((from.x - a.x) * dx + (from.z - a.z) * dz) / lengthSq : 1.0f;
        if (t < 1.0f) break;
        ++segment;
    }
    // From the nearest point of the current leg, `lookAhead` metres along the path.
    const Vector3 a = path[segment];
    const Vector3 b = path[std::min(segment + 1, path.size() - 1)];
    const float length = GroundDistance(a, b);
    float t = 0.0f;
    if (length > 1e-3f) {
        t = std::clamp(((from.x - a.x) * (b.x - a.x) + (from.z - a.z) * (b.z - a.z)) / (length * length), 0.0f, 1.0f);
    }
    float left = lookAhead;
    Vector3 point = Vector3::Lerp(a, b, t);
    float rest = length * (1.0f - t);
    std::size_t i = segment;
    while (left > rest && i + 2 < path.size()) {
        left -= rest;
        ++i;
        point = path[i];
        rest = GroundDistance(path[i], path[i + 1]);
    }
    const Vector3 next = path[std::min(i + 1, path.size() - 1)];
    const float span = GroundDistance(point, next);
    return span > 1e-3f ? Vector3::Lerp(point, next, std::min(1.0f, left / span)) : next;
}

void VehicleAutopilot::Stop() {
    if (current == AutopilotState::Driving) Push(0.0f, 0.0f);
    current = AutopilotState::Idle;
    target.Reset();
    network = nullptr;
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
    if (GroundDistance(t->position(), plannedTo) > 5.0f || path.size() < 2) Plan();
    const float lookAhead = std::clamp(std::fabs(speed) / 3.6f * 1.5f, 8.0f, 22.0f);
    const Vector3 aim = AimPoint(v->transform()->position(), lookAhead);
    const Vector3 local = v->transform()->InverseTransformPoint(aim);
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
