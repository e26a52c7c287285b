/*
 * Keeps a yaw and a pitch, changes them from touches, stick and keys, and places the camera on the
 * orbit they describe around the target. Each `LateUpdate` reads the look input first, then may
 * drift yaw towards the target's heading, and places the camera last. `sinceLook` holds that drift
 * back after manual input, and `lastTarget` tells whether the target has moved since the previous
 * placement.
 */
#include "kits/character/ThirdPersonCamera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "engine/ui/EventSystem.h"
#include "kits/joystick/Joystick.h"

#include <algorithm>
#include <cmath>

namespace fc {

void ThirdPersonCamera::OnEnable() { Snap(); }

// Takes the target's heading but keeps the pitch. Filling `sinceLook` to the delay lets
// auto-rotation act at once instead of waiting.
void ThirdPersonCamera::Snap() {
    if (const Transform* t = target.get()) yaw = t->eulerAngles().y;
    sinceLook = autoRotateDelay;
    Place();
}

// The inverse of the touch handling in `ReadLook`. With yaw 0, pitch 12 and 0.25 degrees a pixel,
// a level point straight along +X needs yaw 90 and pitch 0, so the drag is (360, 48). A point at
// the focus itself has no direction and gives zero.
Vector2 ThirdPersonCamera::DragTowards(const Vector3& point) const {
    const Transform* t = target.get();
    if (t == nullptr || !(dragSensitivity > 0)) return Vector2(0, 0);
    const Vector3 d = point - (t->position() + Vector3(0, height, 0));
    const float flat = std::sqrt(d.x * d.x + d.z * d.z);
    if (flat < 1e-4f && std::fabs(d.y) < 1e-4f) return Vector2(0, 0);
    const float wantYaw = std::atan2(d.x, d.z) * Mathf::Rad2Deg;
    const float wantPitch = std::clamp(-std::atan2(d.y, flat) * Mathf::Rad2Deg, minPitch, maxPitch);
    // A drag moves yaw by +x and pitch by -y, `dragSensitivity` degrees a pixel.
    return Vector2(Mathf::DeltaAngle(yaw, wantYaw) / dragSensitivity, -(wantPitch - pitch) / dragSensitivity);
}

// Touch deltas are already distances for this frame, so they are not multiplied by `dt`; stick and
// keys are rates and must be.
void ThirdPersonCamera::ReadLook(float dt) {
    bool looked = false;
    const EventSystem* events = EventSystem::current();
    for (const Touch& touch : Input::touches()) {
        if (touch.phase != TouchPhase::Moved) continue;
        // Fingers on the HUD (joysticks, buttons) are not looking around.
        if (events != nullptr && events->TouchStartedOnUI(touch.fingerId)) continue;
        yaw += touch.deltaPosition.x * dragSensitivity;
        pitch -= touch.deltaPosition.y * dragSensitivity;
        looked = true;
    }
    if (const Joystick* stick = lookJoystick.get(); stick && stick->isActiveAndEnabled()) {
        const Vector2 d = stick->Direction();
        if (d.sqrMagnitude() > 0) {
            yaw += d.x * lookSpeed * dt;
            pitch -= d.y * lookSpeed * dt;
            looked = true;
        }
    }
    const float keys = (Input::GetKey(KeyCode::E) ? 1.0f : 0.0f) - (Input::GetKey(KeyCode::Q) ? 1.0f : 0.0f);
    if (keys != 0.0f) {
        yaw += keys * lookSpeed * dt;
        looked = true;
    }
    pitch = std::clamp(pitch, minPitch, maxPitch);
    sinceLook = looked ? 0.0f : sinceLook + dt;
}

void ThirdPersonCamera::LateUpdate() {
    const Transform* t = target.get();
    if (t == nullptr) return;
    const float dt = Time::deltaTime;
    // Looking uses unscaled time, so slow motion or a pause does not slow the stick and keys.
    ReadLook(Time::unscaledDeltaTime);
    if (autoRotate && sinceLook >= autoRotateDelay) {
        // Only while the target moves: a soldier standing still keeps the view.
        const Vector3 moved = t->position() - lastTarget;
        // Compares squared metres: more than 1 mm of horizontal travel since the last `Place`.
        // That is why `Place`, which overwrites `lastTarget`, has to come afterwards.
        if (moved.x * moved.x + moved.z * moved.z > 1e-6f) {
            // The exponential closes the same share of the gap per second at different frame
            // rates. At speed 2 and a 0.02 s frame it is about 4 percent.
            yaw += Mathf::DeltaAngle(yaw, t->eulerAngles().y) * (1.0f - std::exp(-autoRotateSpeed * dt));
        }
    }
    Place();
}

void ThirdPersonCamera::Place() {
    const Transform* t = target.get();
    if (t == nullptr) return;
    lastTarget = t->position();
    const Quaternion orbit = Quaternion::Euler(pitch, yaw, 0.0f);
    const Vector3 focus = t->position() + Vector3(0, height, 0);
    const Vector3 back = orbit * Vector3::back;
    float reach = distance;
    RaycastHit hit;
    // A sphere is cast rather than a ray so the camera keeps some clearance from walls. With
    // `distance` 4.5 and a wall hit at 2, the camera sits 2 from the focus.
    if (Physics::SphereCast(focus, collisionRadius, back, hit, distance, Physics::DefaultRaycastLayers,
                            QueryTriggerInteraction::Ignore)) {
        // Not the target's own body.
        if (hit.transform == nullptr || !hit.transform->IsChildOf(t)) reach = std::max(0.5f, hit.distance);
    }
    transform()->SetPositionAndRotation(focus + back * reach, orbit);
}

}  // namespace fc
