#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "kits/character/AnimatorLink.h"

namespace fc {

class Animator;
class CharacterController;
class Joystick;
class Transform;

// The starter third-person controller: a CharacterController walked at
// `moveSpeed` relative to the camera's heading, turning towards where it
// goes, jumping (`Jump`, or Space) and falling under `gravity`. Input: the
// move joystick (whose keys stand in on a desktop) while its HUD is up, else
// the "Horizontal" / "Vertical" axes with `keyboard`. A joystick whose canvas
// is switched off gives no input at all: taking the HUD away takes the
// controls away, and the body only falls.
//
// Its animator is the game's to drive through the bools "Walk" and "Prone"
// (the drill sets them); the controller sets the locomotion bools "IsMoving"
// and "IsRunning" (moving faster than `runAbove`), the trigger "Jump" at a
// take-off and the float "Speed", each only when the animator has it.
// `model`, when set, is kept standing on the ground under the capsule (a
// prone capsule of height 0.2 is a ball that rides higher than the feet would).
class StarterController : public Behaviour {
public:
    float moveSpeed = 7.0f;    // m/s
    float turnSpeed = 540.0f;  // degrees per second
    float gravity = 20.0f;     // m/s²
    float jumpSpeed = 7.0f;    // m/s upwards at take-off: 1.2 m high at 20 m/s²
    float runAbove = 3.0f;     // m/s
    bool keyboard = true;
    Ref<Joystick> moveJoystick;
    Ref<Transform> cameraTransform;
    Ref<Animator> animator;
    Ref<Transform> model;

    // Takes off when standing on something; true when it did.
    bool Jump();
    // Puts the character at a pose through its controller: no fall or jump
    // speed carries over, and the move is not swept (nothing in between stops it).
    void Warp(const Vector3& position, const Quaternion& rotation);
    bool isGrounded() const;
    float verticalSpeed() const { return vertical; }
    // The wished direction of the last frame (world, length 0..1).
    const Vector3& wish() const { return lastWish; }
    bool inputLive() const;

    void Awake() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;

private:
    Vector3 WishDirection() const;
    void Animate(float speed);

    Ref<CharacterController> controller;
    AnimatorLink link;
    float vertical = 0.0f;  // m/s, up positive
    bool jumpQueued = false;
    Vector3 lastWish;
    float feetOffset = 0.0f;  // the model's height under the root
};

}  // namespace fc
