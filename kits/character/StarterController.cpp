#include "kits/character/StarterController.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/ui/Canvas.h"
#include "kits/joystick/Joystick.h"

#include <algorithm>
#include <cmath>

namespace fc {
namespace {

// A little downward push while grounded keeps the feet on the floor down steps.
constexpr float groundPush = 1.0f;

}  // namespace

void StarterController::Awake() {
    controller = GetComponent<CharacterController>();
    if (!animator) animator = GetComponentInChildren<Animator>();
    link.SetAnimator(animator.get());
}

void StarterController::OnDisable() {
    vertical = 0.0f;
    jumpQueued = false;
    lastWish = Vector3::zero;
    Animate(0.0f);
}

bool StarterController::isGrounded() const { return controller && controller->isGrounded(); }

bool StarterController::inputLive() const {
    const Joystick* stick = moveJoystick.get();
    if (stick == nullptr) return true;
    if (!stick->isActiveAndEnabled()) return false;
    const Canvas* canvas = stick->GetComponentInParent<Canvas>();
    return canvas == nullptr || canvas->enabled();
}

bool StarterController::Jump() {
    if (!isActiveAndEnabled() || !isGrounded() || !inputLive()) return false;
    jumpQueued = true;
    return true;
}

void StarterController::Warp(const Vector3& position, const Quaternion& rotation) {
    transform()->SetPositionAndRotation(position, rotation);
    vertical = 0.0f;
    jumpQueued = false;
}

Vector3 StarterController::WishDirection() const {
    if (!inputLive()) return Vector3::zero;
    Vector2 input(0, 0);
    const Joystick* stick = moveJoystick.get();
    if (stick != nullptr) {
        input = stick->Direction();  // a finger, or the joystick's own keys
    }
    if (input.sqrMagnitude() == 0.0f && keyboard) {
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
    return right * input.x + forward * input.y;
}

void StarterController::Update() {
    CharacterController* c = controller.get();
    if (c == nullptr) return;
    const float dt = Time::deltaTime;
    if (dt <= 0) return;
    if (inputLive() && Input::GetKeyDown(KeyCode::Space) && c->isGrounded()) jumpQueued = true;
    const Vector3 wishMove = WishDirection();
    lastWish = wishMove;
    bool tookOff = false;
    if (jumpQueued && c->isGrounded()) {
        vertical = jumpSpeed;
        tookOff = true;
    } else if (c->isGrounded() && vertical <= 0.0f) {
        vertical = -groundPush;
    } else {
        vertical -= gravity * dt;
    }
    jumpQueued = false;
    const CollisionFlags flags = c->Move(wishMove * (moveSpeed * dt) + Vector3::up * (vertical * dt));
    // A head hitting a ceiling ends the climb.
    if (HasFlag(flags, CollisionFlags::Above) && vertical > 0.0f) vertical = 0.0f;
    if (wishMove.sqrMagnitude() > 1e-4f) {
        const float heading = std::atan2(wishMove.x, wishMove.z) * Mathf::Rad2Deg;
        transform()->SetEulerAngles(
            {0.0f, Mathf::MoveTowardsAngle(transform()->eulerAngles().y, heading, turnSpeed * dt), 0.0f});
    }
    if (tookOff) link.SetTrigger("Jump");
    Animate(wishMove.magnitude() * moveSpeed);
}

void StarterController::Animate(float speed) {
    link.SetFloat("Speed", speed);
    link.SetBool("IsMoving", speed > 0.05f);
    link.SetBool("IsRunning", speed > runAbove);
}

// After the game changed the capsule: the feet go where the ground is. A
// standing capsule rests a skin width up, a prone one (a ball) wherever it
// was pushed out of the ground, so the ground is looked for, not assumed; in
// the air the model keeps the offset it had on the ground.
void StarterController::LateUpdate() {
    Transform* body = model.get();
    const CharacterController* c = controller.get();
    if (body == nullptr || c == nullptr) return;
    const Vector3 root = transform()->position();
    if (c->isGrounded()) {
        // From inside the capsule, which a ray does not report.
        const Vector3 from = root + c->center();
        const float reach = std::max(c->height() * 0.5f, c->radius()) + c->skinWidth + 0.3f;
        RaycastHit hit;
        if (Physics::Raycast(from, Vector3::down, hit, reach, Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore)) {
            feetOffset = hit.point.y - root.y;
        }
    }
    Vector3 local = body->localPosition();
    local.y = feetOffset;
    body->SetLocalPosition(local);
}

}  // namespace fc
