#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "kits/character/AnimatorLink.h"

namespace fc {

class Animator;
class CharacterController;
class Joystick;
class Transform;

// The starter third-person controller: a CharacterController walked at
// `moveSpeed` relative to the camera's heading, turning towards where it
// goes, under gravity. Input as the kit's other controller (move joystick,
// else the "Horizontal" / "Vertical" axes). Its animator is the game's to
// drive (the drill sets "Walk" and "Prone"); the controller only sets the
// float "Speed" when the animator has it.
class StarterController : public Behaviour {
public:
    float moveSpeed = 7.0f;    // m/s
    float turnSpeed = 540.0f;  // degrees per second
    float gravity = 20.0f;     // m/s²
    bool keyboard = true;
    Ref<Joystick> moveJoystick;
    Ref<Transform> cameraTransform;
    Ref<Animator> animator;

    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    Ref<CharacterController> controller;
    AnimatorLink link;
    float fall = 0.0f;
};

}  // namespace fc
