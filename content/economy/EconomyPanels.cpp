/*
 * Finds a menu panel's parts by object name, so renaming those objects changes the result.
 */
#include "content/economy/EconomyPanels.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"

namespace fc {

GameObject* EconomyPanelParts::ContentOf(GameObject* panel) {
    if (Transform* content = panel->transform()->Find("Content")) return content->gameObject();
    return panel;
}

Button* EconomyPanelParts::BackButtonOf(GameObject* panel) {
    // The true includes inactive children, so a closed panel's button is found too.
    for (Button* button : panel->GetComponentsInChildren<Button>(true)) {
        if (button->gameObject()->name().ends_with("BackButton")) return button;
    }
    return nullptr;
}

}  // namespace fc
