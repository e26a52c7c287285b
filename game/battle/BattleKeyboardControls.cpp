/*
 * Turns key and controller input into presses of the battle HUD's on-screen buttons. Update
 * handles two kinds of input: fire is a held state that starts and stops the first-person
 * controller, while the other entries invoke their button's onClick on the frame the key goes
 * down. The order of the button list matters, because the first usable entry for a control takes
 * the press and later ones are skipped that frame.
 */
#include "game/battle/BattleKeyboardControls.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/InputBindings.h"
#include "engine/ui/Button.h"
#include "game/battle/FirstPersonController.h"

#include <array>

namespace fc {

void BattleKeyboardControls::DefineActions() {
    InputBindings::Define("Fire", "FIRE", "Battle", KeyCode::Space, GamepadButton::RightTrigger);
    InputBindings::Define("Reload", "RELOAD", "Battle", KeyCode::R, GamepadButton::X);
    InputBindings::Define("Zoom", "ZOOM", "Battle", KeyCode::Z, GamepadButton::LeftTrigger);
    InputBindings::Define("Kit", "MEDKIT", "Battle", KeyCode::H, GamepadButton::LeftShoulder);
    InputBindings::Define("Missile", "MISSILE", "Battle", KeyCode::M, GamepadButton::RightShoulder);
    InputBindings::Define("AutoFire", "AUTO FIRE", "Battle", KeyCode::F, GamepadButton::Y);
    InputBindings::Define("Lock", "MISSILE LOCK", "Battle", KeyCode::L, GamepadButton::B);
    InputBindings::Define("BattlePause", "PAUSE", "Battle", KeyCode::Escape, GamepadButton::Start);
    InputBindings::Define("Confirm", "SKIP / NEXT / RETRY", "Battle", KeyCode::Return, GamepadButton::A);
}

int BattleKeyboardControls::Action(const char* name) {
    DefineActions();
    return InputBindings::Find(name);
}

void BattleKeyboardControls::Update() {
    // Looked up on the first frame and kept, so the name search is not repeated while the index is
    // valid.
    if (fireAction < 0) fireAction = Action("Fire");
    const int fire = fireAction;
    const bool fireShown = fireButton && fireButton->activeInHierarchy() && fps && fps->isActiveAndEnabled();
    if (fireShown && InputBindings::Held(fire) && !fireHeld) {
        fireHeld = true;
        fps->StartFiring();
    }
    // Firing ends on release, but also when the button is hidden or the controller is disabled
    // with the key still down; otherwise the gun would be left firing. StartFiring and StopFiring
    // thus stay paired through fireHeld.
    if (fireHeld && (!InputBindings::Held(fire) || !fireShown)) {
        fireHeld = false;
        if (fps) fps->StopFiring();
    }
    // One button per key and frame: the pause key must not pause and, on
    // the panel it just opened, resume at once.
    std::array<int, 16> handled{};
    std::size_t handledCount = 0;
    for (const KeyButton& entry : buttons) {
        const bool down = entry.action >= 0 ? InputBindings::Down(entry.action) : Input::GetKeyDown(entry.key);
        if (!entry.button || !down) continue;
        // An action and the extra key of the same control count as one.
        const int id = entry.action >= 0 ? static_cast<int>(KeyCode::Count) + entry.action : static_cast<int>(entry.key);
        bool done = false;
        for (std::size_t i = 0; i < handledCount; ++i) done = done || handled[i] == id;
        if (done) continue;
        Button& button = *entry.button;
        if (!button.gameObject()->activeInHierarchy() || !button.IsInteractable()) continue;
        // Noted after the button proved usable, so a hidden "next" button leaves the same key free
        // for a visible "retry" further down the list.
        if (handledCount < handled.size()) handled[handledCount++] = id;
        button.onClick.Invoke();
    }
}

}  // namespace fc
