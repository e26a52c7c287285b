#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/input/KeyCode.h"

#include <vector>

namespace fc {

class Button;
class FirstPersonController;
class GameObject;

// Keys and the controller for the battle HUD, so the mode plays with a
// mouse (which drags the view as a finger does) and a keyboard, or a
// controller (the right stick aims, CameraDragController). The fire action
// (Space, the right trigger) is held like the fire button; every other
// action presses the first of its buttons that is shown and usable, exactly
// as a tap on it would. Each button's caption shows its key and button
// (BindingLabel). The actions are InputBindings', group "Battle".
class BattleKeyboardControls : public Behaviour {
public:
    // An action's button, or a fixed extra key's (`action` -1).
    struct KeyButton {
        KeyCode key = KeyCode::None;
        Ref<Button> button;
        int action = -1;
    };

    // Fire, Reload, AutoFire, Zoom, Kit, Missile, Lock, BattlePause, Confirm. Idempotent.
    static void DefineActions();
    static int Action(const char* name);

    // ---- scene-configured ----
    Ref<FirstPersonController> fps;
    Ref<GameObject> fireButton;  // the fire key works while this is shown
    std::vector<KeyButton> buttons;

    void Update() override;

private:
    bool fireHeld = false;
    int fireAction = -1;
};

}  // namespace fc
