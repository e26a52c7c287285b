/*
 * Steers the battle camera from touch drags and the right stick. Update turns both inputs into
 * changes of targetRotation through ApplyDrag; LateUpdate then eases currentRotation towards it
 * and writes the camera and the gun. Input therefore does not move the camera directly, and the
 * pitch limits need enforcing in one place. The two query methods work the other way round,
 * finding where a drag may begin and how far it must go to face a point.
 */
#include "game/battle/CameraDragController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/battle/FirstPersonController.h"
#include "game/battle/WeaponManager.h"

#include <cmath>

namespace fc {

bool CameraDragController::CanStartDragAt(const Vector2& point) const {
    if (!dragArea) return false;
    // An area without a RectTransform has no screen rectangle to test, so no drag can start on it.
    auto* area = dynamic_cast<RectTransform*>(dragArea->transform());
    if (!area || !area->screenRect().Contains(point)) return false;
    for (const Ref<RectTransform>& stop : stopDragButtons) {
        // A hidden button covers nothing.
        if (stop && stop->gameObject()->activeInHierarchy() && stop->screenRect().Contains(point)) return false;
    }
    return true;
}

void CameraDragController::ApplyDrag(const Vector2& fingerMovement) {
    targetRotation.x += fingerMovement.x * horizontalSensitivity;
    // At 0.15 degrees per pixel a 100-pixel drag adds 15 degrees: pitch 50 would become 65 and is
    // held at 60. Clamping the target leaves no hidden excess to drag back through.
    targetRotation.y =
        Mathf::Clamp(targetRotation.y + fingerMovement.y * verticalSensitivity, minVerticalAngle, maxVerticalAngle);
}

void CameraDragController::ApplyStick() {
    const Vector2 stick(Input::GetPadAxis(GamepadAxis::RightX), Input::GetPadAxis(GamepadAxis::RightY));
    // With the default settings, full deflection turns the view 900 * 0.15 = 135 degrees a second.
    if (stick.x == 0.0f && stick.y == 0.0f) return;
    // Scaled time: a paused battle does not turn.
    ApplyDrag(stick * (stickPixelsPerSecond * Time::deltaTime));
}

void CameraDragController::Update() {
    ApplyStick();
    if (Input::touchCount() == 0) {
        // With no touches left a drag cannot be going on, so the state is reset even if the
        // finger's end phase was not seen.
        dragging = false;
        activeFingerId = -1;
        return;
    }
    for (const Touch& touch : Input::touches()) {
        if (dragging && touch.fingerId == activeFingerId) {
            // Applied before the phase is checked, so the movement of the finger's last frame
            // still counts.
            ApplyDrag(touch.deltaPosition);
            if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
                dragging = false;
                activeFingerId = -1;
            }
            return;
        }
        if (touch.phase == TouchPhase::Began && CanStartDragAt(touch.position)) {
            dragging = true;
            activeFingerId = touch.fingerId;
        }
    }
}

void CameraDragController::LateUpdate() {
    const float dt = Time::deltaTime;
    // Yaw is kept unwrapped, so plain smoothing suits it: going from 350 to 370 turns 20 degrees
    // onwards and not back round. rotationVelocity carries the smoothing state from frame to
    // frame.
    currentRotation.x =
        Mathf::SmoothDamp(currentRotation.x, targetRotation.x, rotationVelocity.x, smoothTime, Mathf::Infinity, dt);
    currentRotation.y =
        Mathf::SmoothDamp(currentRotation.y, targetRotation.y, rotationVelocity.y, smoothTime, Mathf::Infinity, dt);
    if (!cameraTransform) return;
    // Pitch is stored as positive upwards, while a positive turn about x tips the view down, hence
    // the minus sign.
    cameraTransform->SetLocalRotation(Quaternion::Euler(-currentRotation.y, currentRotation.x, 0.0f));
    if (!fps || !fps->currentWeaponManager) return;
    Transform* gun = fps->currentWeaponManager->transform();
    // The gun closes 15% of its remaining angle to the camera per frame, which makes it lag behind
    // a turn.
    gun->SetRotation(Quaternion::Slerp(gun->rotation(), cameraTransform->rotation(), gunTrailFactor));
}

bool CameraDragController::FindDragStart(Vector2& point) const {
    if (!dragArea) return false;
    auto* area = dynamic_cast<RectTransform*>(dragArea->transform());
    if (!area) return false;
    const Rect r = area->screenRect();
    // The centre first, then a coarse walk over the area: the first point no
    // HUD button covers.
    for (int ring = 0; ring <= 8; ++ring) {
        for (int step = 0; step < (ring == 0 ? 1 : 8); ++step) {
            const float angle = static_cast<float>(step) * Mathf::PI / 4.0f;
            // Ring 8 reaches 0.45 of the size from the centre, so samples stay between 5% and 95%
            // of the area. Ring 0 is the single centre point; the others have eight points 45
            // degrees apart.
            const float reach = static_cast<float>(ring) / 8.0f * 0.45f;
            const Vector2 p(r.x + r.width * (0.5f + reach * std::cos(angle)),
                            r.y + r.height * (0.5f + reach * std::sin(angle)));
            if (CanStartDragAt(p)) {
                point = p;
                return true;
            }
        }
    }
    return false;
}

Vector2 CameraDragController::DragTowards(const Vector3& worldPoint) const {
    if (!cameraTransform || horizontalSensitivity == 0.0f || verticalSensitivity == 0.0f) return Vector2::zero;
    const Transform* mount = cameraTransform->parent();
    Vector3 d = worldPoint - cameraTransform->position();
    // The camera's rotation is set relative to its parent, so the direction must be in the
    // parent's space for yaw and pitch to be comparable with targetRotation.
    if (mount) d = mount->InverseTransformDirection(d);
    const float flat = std::sqrt(d.x * d.x + d.z * d.z);
    const float yaw = Mathf::Atan2(d.x, d.z) * Mathf::Rad2Deg;
    const float pitch = Mathf::Clamp(Mathf::Atan2(d.y, flat) * Mathf::Rad2Deg, minVerticalAngle, maxVerticalAngle);
    // Takes the shorter way round: from a target of 350 to a yaw of 10 is 20 degrees, about 133
    // pixels at 0.15. Measured from the target, not the current rotation, so turning still in
    // progress is not counted twice.
    const float yawTurn = Mathf::DeltaAngle(targetRotation.x, yaw);
    const float pitchTurn = pitch - targetRotation.y;
    return {yawTurn / horizontalSensitivity, pitchTurn / verticalSensitivity};
}

}  // namespace fc
