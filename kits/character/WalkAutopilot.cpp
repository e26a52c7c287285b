/*
 * Steers a character by feeding the movement axes instead of moving it. While Walking, each Update
 * splits the ground direction to the target into the camera's right and forward parts and pushes
 * those. WalkTo starts a walk; arrival, Stop, a lost target or disabling ends it with pushed
 * zeros.
 */
#include "kits/character/WalkAutopilot.h"

#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"

#include <cmath>
#include <limits>

namespace fc {

void WalkAutopilot::WalkTo(Transform* destination) {
    target = destination;
    current = destination ? WalkState::Walking : WalkState::Idle;
}

void WalkAutopilot::Stop() {
    // Outside a walk nothing is pushed, so stopping an arrived autopilot cannot overwrite an axis
    // something else has pushed.
    if (current == WalkState::Walking) {
        InputSystem::PushAxis("Horizontal", 0.0f);
        InputSystem::PushAxis("Vertical", 0.0f);
    }
    current = WalkState::Idle;
    target.Reset();
}

void WalkAutopilot::OnDisable() { Stop(); }

float WalkAutopilot::remainingDistance() const {
    const Transform* t = target.get();
    if (t == nullptr) return std::numeric_limits<float>::infinity();
    const Vector3 d = t->position() - transform()->position();
    return std::sqrt(d.x * d.x + d.z * d.z);
}

void WalkAutopilot::Update() {
    if (current != WalkState::Walking) return;
    const Transform* t = target.get();
    if (t == nullptr) {
        Stop();
        return;
    }
    if (remainingDistance() <= arriveDistance) {
        InputSystem::PushAxis("Horizontal", 0.0f);
        InputSystem::PushAxis("Vertical", 0.0f);
        current = WalkState::Arrived;
        return;
    }
    Vector3 forward = Vector3::forward;
    if (const Transform* cam = cameraTransform.get()) {
        forward = cam->forward();
        forward.y = 0.0f;
        // A camera looking straight down has no heading left once flattened, so world forward
        // stands in.
        forward = forward.sqrMagnitude() > 1e-6f ? forward.normalized() : Vector3::forward;
    }
    // Forward turned a quarter clockwise seen from above: (0, 0, 1) gives (1, 0, 0).
    const Vector3 right(forward.z, 0.0f, -forward.x);
    Vector3 d = t->position() - transform()->position();
    d.y = 0.0f;
    d = d.normalized();
    // Never exactly 0 while walking: a pushed 0 hands the axis back to the keyboard.
    const float x = Vector3::Dot(d, right);
    const float y = Vector3::Dot(d, forward);
    InputSystem::PushAxis("Horizontal", x == 0.0f ? 1e-3f : x);
    InputSystem::PushAxis("Vertical", y == 0.0f ? 1e-3f : y);
}

}  // namespace fc
