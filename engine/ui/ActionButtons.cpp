#include "engine/ui/ActionButtons.h"

#include "engine/core/GameObject.h"
#include "engine/input/InputBindings.h"
#include "engine/ui/Button.h"

#include <array>

namespace fc {

void ActionButtons::Update() {
    // One button per action and frame: a button that opens a panel must not
    // press the one the panel puts in the same place.
    std::array<bool, InputBindings::maxActions> handled{};
    for (const Entry& e : entries) {
        if (e.action < 0 || e.action >= InputBindings::maxActions || handled[static_cast<std::size_t>(e.action)]) continue;
        if (!e.button || !InputBindings::Down(e.action)) continue;
        Button& button = *e.button;
        if (!button.gameObject()->activeInHierarchy() || !button.IsInteractable()) continue;
        handled[static_cast<std::size_t>(e.action)] = true;
        button.onClick.Invoke();
    }
}

}  // namespace fc
