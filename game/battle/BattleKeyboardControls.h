#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/input/KeyCode.h"

#include <vector>

namespace fc {

class Button;
class FirstPersonController;
class GameObject;

// Keys for the battle HUD, so the mode plays with a mouse (which drags the
// view as a finger does) and a keyboard. The fire key is held like the fire
// button; every other key presses the first of its buttons that is shown
// and usable, exactly as a tap on it would. Each button's caption shows its
// key.
class BattleKeyboardControls : public Behaviour {
public:
    struct KeyButton {
        KeyCode key = KeyCode::None;
        Ref<Button> button;
    };

    // ---- scene-configured ----
    Ref<FirstPersonController> fps;
    KeyCode fireKey = KeyCode::Space;
    Ref<GameObject> fireButton;  // the fire key works while this is shown
    std::vector<KeyButton> buttons;

    void Update() override;

private:
    bool fireHeld = false;
};

}  // namespace fc
