/*
 * Drives a Rigidbody character from joystick or keyboard, split between two clocks. `Update`
 * samples input and feeds the animator once a frame; `FixedUpdate` probes the ground, steers the
 * velocity and turns the body once a physics step. `input`, `running` and `jumpQueued` carry
 * requests from the first to the second, while `grounded` comes back the other way. Prone, aiming
 * and death are flags that both sides read or that gate the input.
 */
#include "kits/character/ThirdPersonController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "kits/joystick/Joystick.h"

#include <algorithm>
#include <cmath>

namespace fc {

namespace {

// The ground is looked for this far below the feet.
constexpr float groundProbe = 0.12f;

}  // namespace

void ThirdPersonController::Awake() {
    body = GetComponent<Rigidbody>();
    capsule = GetComponent<CapsuleCollider>();
    // Contacts would otherwise tip the capsule over; turning is done on purpose in `FixedUpdate`.
    if (Rigidbody* b = body.get()) b->SetConstraints(RigidbodyConstraints::FreezeRotation);
    if (CapsuleCollider* c = capsule.get()) {
        // Sliding is the controller's business, not the surface's.
        PhysicMaterial slick;
        slick.name = "Character";
        slick.dynamicFriction = 0.0f;
        slick.staticFriction = 0.0f;
        slick.frictionCombine = PhysicMaterialCombine::Minimum;
        c->SetMaterial(slick);
    }
    ApplyCapsule();
}

// Drops pending requests so that nothing held or queued now acts when the component is enabled
// again.
void ThirdPersonController::OnDisable() {
    input = Vector2(0, 0);
    jumpQueued = false;
    Animate(0.0f);
}

Vector3 ThirdPersonController::velocity() const { return body ? body->velocity() : Vector3::zero; }

// Only queues the jump, since the velocity belongs to the physics step. `grounded` here is the
// result of the latest `CheckGround`.
void ThirdPersonController::Jump() {
    if (grounded && !prone && canMove) jumpQueued = true;
}

void ThirdPersonController::SetAiming(bool aim) {
    aiming = aim && !dead;
    animator.SetBool("Aim", aiming);
}

// The early return keeps the death trigger from firing twice. Clearing `canMove` empties the input
// from the next `ReadInput`, so the body slows down through the usual acceleration rather than
// stopping dead.
void ThirdPersonController::Die() {
    if (dead) return;
    dead = true;
    aiming = false;
    canMove = false;
    animator.SetBool("Aim", false);
    animator.SetTrigger("Death");
}

void ThirdPersonController::SetProne(bool value) {
    if (prone == value) return;
    prone = value;
    ApplyCapsule();
}

// The centre sits at half the height, which keeps the capsule's bottom at the root's origin when
// the height changes. The radius is capped at half the height as well: a height of 0.6 allows at
// most 0.3.
void ThirdPersonController::ApplyCapsule() {
    CapsuleCollider* c = capsule.get();
    if (c == nullptr) return;
    const float height = prone ? proneHeight : standingHeight;
    c->SetDirection(1);
    c->SetHeight(height);
    c->SetRadius(std::min(c->radius(), height * 0.5f));
    c->SetCenter({0, height * 0.5f, 0});
}

void ThirdPersonController::ReadInput() {
    // Cleared before the `canMove` test, so losing control also drops the last direction instead
    // of walking on with it.
    input = Vector2(0, 0);
    running = false;
    if (!canMove) return;
    const Joystick* stick = moveJoystick.get();
    // An idle joystick does not block the keyboard; it takes over only while held. On the stick,
    // running depends on how far it is pushed, on the keyboard on Shift.
    if (stick != nullptr && stick->isActiveAndEnabled() && stick->held()) {
        input = stick->Direction();
        running = input.magnitude() >= runThreshold;
    } else if (keyboard) {
        input = Vector2(Input::GetAxis("Horizontal"), Input::GetAxis("Vertical"));
        running = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
    }
    // Two keys at once give (1, 1), length 1.41, which is cut to (0.71, 0.71) so diagonals are no
    // faster. Shorter inputs keep their length and walk slower.
    if (input.magnitude() > 1.0f) input = input.normalized();
    if (keyboard) {
        if (Input::GetKeyDown(KeyCode::Space)) Jump();
        if (Input::GetKeyDown(KeyCode::C)) ToggleProne();
    }
}

Vector3 ThirdPersonController::WishDirection() const {
    Vector3 forward = Vector3::forward;
    if (const Transform* cam = cameraTransform.get()) {
        forward = cam->forward();
        forward.y = 0.0f;
        // A camera looking straight up or down has no horizontal heading left to normalize, so
        // world forward stands in.
        forward = forward.sqrMagnitude() > 1e-6f ? forward.normalized() : Vector3::forward;
    }
    // Forward turned a quarter about world up: (0, 0, 1) gives (1, 0, 0).
    const Vector3 right(forward.z, 0.0f, -forward.x);
    return right * input.x + forward * input.y;
}

// The ray starts 0.3 above the feet so that feet sunk slightly into the floor still find it. Its
// length is 0.3 + 0.12, reaching 0.12 below them.
void ThirdPersonController::CheckGround() {
    const Vector3 feet = transform()->position();
    const float lift = 0.3f;
    grounded = Physics::Raycast(feet + Vector3(0, lift, 0), Vector3::down, lift + groundProbe,
                               Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore);
}

void ThirdPersonController::Update() {
    // Key presses last one frame, and a frame may hold no physics step or several, so they are
    // read here and not in `FixedUpdate`.
    ReadInput();
    const Vector3 v = velocity();
    Animate(std::sqrt(v.x * v.x + v.z * v.z));
}

void ThirdPersonController::FixedUpdate() {
    Rigidbody* b = body.get();
    if (b == nullptr || b->isKinematic()) return;
    CheckGround();
    const float dt = Time::fixedDeltaTime;
    const Vector3 wish = WishDirection();
    const float top = prone ? crawlSpeed : (running ? runSpeed : walkSpeed);
    Vector3 v = b->velocity();
    const Vector3 target = wish * top;
    // The largest change of horizontal speed in this step. With `acceleration` 20 and a 0.02 s
    // step it is 0.4 m/s, and `airControl` scales it in the air. Vertical speed is kept out of it,
    // so steering does not disturb a fall.
    const float rate = acceleration * (grounded ? 1.0f : airControl) * dt;
    Vector3 horizontal(v.x, 0.0f, v.z);
    horizontal = Vector3::MoveTowards(horizontal, target, rate);
    v.x = horizontal.x;
    v.z = horizontal.z;
    if (jumpQueued && grounded) {
        v.y = jumpSpeed;
        animator.SetTrigger("Jump");
    }
    // Cleared whether or not it was used, so a request that missed the ground does not fire at the
    // next landing.
    jumpQueued = false;
    b->SetVelocity(v);

    // Face the way it goes; aiming, the way the camera looks (the shots go there).
    Vector3 face = wish;
    if (aiming && cameraTransform) {
        face = cameraTransform->forward();
        face.y = 0.0f;
    }
    // Without a clear direction the body keeps its present heading; `atan2` of a near-zero vector
    // would make it swing about.
    if (face.sqrMagnitude() > 1e-4f) {
        const float heading = std::atan2(face.x, face.z) * Mathf::Rad2Deg;
        const float current = transform()->eulerAngles().y;
        const float next = Mathf::MoveTowardsAngle(current, heading, turnSpeed * dt);
        b->MoveRotation(Quaternion::Euler(0.0f, next, 0.0f));
    }
}

// Crawl, walk and run exclude one another, and all three are false at 0.2 m/s or below. The speed
// passed in is the measured one, so pushing against a wall does not play a walk.
void ThirdPersonController::Animate(float speed) {
    const bool moving = speed > 0.2f;
    animator.SetFloat("Speed", speed);
    animator.SetBool("Grounded", grounded);
    animator.SetBool("Prone", prone);
    animator.SetBool("Crawl", prone && moving);
    animator.SetBool("Walk", moving && !prone && !running);
    animator.SetBool("Run", moving && !prone && running);
}

}  // namespace fc
