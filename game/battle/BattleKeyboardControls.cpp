#include "game/battle/BattleKeyboardControls.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "game/battle/FirstPersonController.h"

#include <array>

namespace fc {

void BattleKeyboardControls::Update() {
    const bool fireShown = fireButton && fireButton->activeInHierarchy() && fps && fps->isActiveAndEnabled();
    if (fireShown && Input::GetKeyDown(fireKey) && !fireHeld) {
        fireHeld = true;
        fps->StartFiring();
    }
    if (fireHeld && (Input::GetKeyUp(fireKey) || !fireShown)) {
        fireHeld = false;
        if (fps) fps->StopFiring();
    }
    // One button per key and frame: the pause key must not pause and, on
    // the panel it just opened, resume at once.
    std::array<KeyCode, 16> handled{};
    std::size_t handledCount = 0;
    for (const KeyButton& entry : buttons) {
        if (!entry.button || !Input::GetKeyDown(entry.key)) continue;
        bool done = false;
        for (std::size_t i = 0; i < handledCount; ++i) done = done || handled[i] == entry.key;
        if (done) continue;
        Button& button = *entry.button;
        if (!button.gameObject()->activeInHierarchy() || !button.IsInteractable()) continue;
        if (handledCount < handled.size()) handled[handledCount++] = entry.key;
        button.onClick.Invoke();
    }
}

}  // namespace fc
