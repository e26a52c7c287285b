#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "kits/character/AnimatorLink.h"

namespace fc {

class CapsuleCollider;
class Joystick;
class Rigidbody;
class Transform;

// The third-person kit's character controller, on a soldier with a Rigidbody
// and an upright CapsuleCollider (the object's origin at the feet). It walks,
// runs (the stick pushed past `runThreshold`, or Shift), jumps under gravity
// and goes prone (crawling, capsule lowered) relative to the camera's heading,
// turning the body towards where it goes (while aiming, towards where the
// camera looks). Input: the move joystick while a
// finger holds it, else the "Horizontal" / "Vertical" axes (WASD, the arrows,
// or what the walk autopilot pushes); Space jumps, C toggles prone.
// The animator gets "Speed" (m/s), "Walk", "Run", "Grounded", "Prone",
// "Crawl", "Aim" and the triggers "Jump" and "Death" when its controller has
// them. Once dead it stands still for good.
class ThirdPersonController : public Behaviour {
public:
    float walkSpeed = 2.2f;   // m/s
    float runSpeed = 5.5f;
    float crawlSpeed = 0.9f;
    float jumpSpeed = 4.8f;   // m/s upwards at take-off: about 1.2 m high
    float acceleration = 25.0f;     // m/s² on the ground
    float airControl = 0.3f;        // share of it in the air
    float turnSpeed = 600.0f;       // degrees per second
    float runThreshold = 0.8f;
    float standingHeight = 1.8f;
    float proneHeight = 0.6f;
    bool canMove = true;
    bool keyboard = true;
    Ref<Joystick> moveJoystick;
    Ref<Transform> cameraTransform;  // moves relative to its heading; world axes without one
    AnimatorLink animator;

    void Jump();
    void SetProne(bool prone);
    // Raises the weapon (the gun's trigger held) or lowers it.
    void SetAiming(bool aim);
    bool isAiming() const { return aiming; }
    // The death: no more moving, the "Death" trigger.
    void Die();
    bool isDead() const { return dead; }
    void ToggleProne() { SetProne(!prone); }
    bool isProne() const { return prone; }
    bool isGrounded() const { return grounded; }
    // The wished direction this frame (-1..1 each axis, camera relative).
    Vector2 moveInput() const { return input; }
    Vector3 velocity() const;

    void Awake() override;
    void OnDisable() override;
    void Update() override;
    void FixedUpdate() override;

private:
    void ReadInput();
    Vector3 WishDirection() const;
    void CheckGround();
    void ApplyCapsule();
    void Animate(float speed);

    Ref<Rigidbody> body;
    Ref<CapsuleCollider> capsule;
    Vector2 input;
    bool running = false;
    bool jumpQueued = false;
    bool grounded = false;
    bool prone = false;
    bool aiming = false;
    bool dead = false;
};

}  // namespace fc
