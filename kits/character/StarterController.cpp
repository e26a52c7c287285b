#include "kits/character/StarterController.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/physics/CharacterController.h"
#include "kits/joystick/Joystick.h"

#include <cmath>

namespace fc {

void StarterController::Awake() {
    controller = GetComponent<CharacterController>();
    if (!animator) animator = GetComponentInChildren<Animator>();
    link.SetAnimator(animator.get());
}

void StarterController::OnDisable() {
    fall = 0.0f;
    link.SetFloat("Speed", 0.0f);
}

void StarterController::Update() {
    CharacterController* c = controller.get();
    if (c == nullptr) return;
    const float dt = Time::deltaTime;
    if (dt <= 0) return;
    Vector2 input(0, 0);
    if (const Joystick* stick = moveJoystick.get(); stick && stick->isActiveAndEnabled() && stick->held()) {
        input = stick->Direction();
    } else if (keyboard) {
        input = Vector2(Input::GetAxis("Horizontal"), Input::GetAxis("Vertical"));
    }
    if (input.magnitude() > 1.0f) input = input.normalized();
    Vector3 forward = Vector3::forward;
    if (const Transform* cam = cameraTransform.get()) {
        forward = cam->forward();
        forward.y = 0.0f;
        forward = forward.sqrMagnitude() > 1e-6f ? forward.normalized() : Vector3::forward;
    }
    const Vector3 right(forward.z, 0.0f, -forward.x);
    const Vector3 wish = right * input.x + forward * input.y;
    fall = c->isGrounded() ? 1.0f : fall + gravity * dt;  // a little push keeps it on the ground
    c->Move(wish * (moveSpeed * dt) + Vector3::down * (fall * dt));
    if (wish.sqrMagnitude() > 1e-4f) {
        const float heading = std::atan2(wish.x, wish.z) * Mathf::Rad2Deg;
        transform()->SetEulerAngles({0.0f, Mathf::MoveTowardsAngle(transform()->eulerAngles().y, heading, turnSpeed * dt), 0.0f});
    }
    link.SetFloat("Speed", wish.magnitude() * moveSpeed);
}

}  // namespace fc
