/*
 * Keeps a list of toggles and turns the others off when one goes on. The toggles add and remove
 * themselves as they are enabled, disabled or moved to another group.
 */
#include "engine/ui/ToggleGroup.h"

#include "engine/ui/Toggle.h"

#include <algorithm>

namespace fc {

void ToggleGroup::RegisterToggle(Toggle* toggle) {
    if (toggle && std::find(members.begin(), members.end(), toggle) == members.end()) members.push_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) { std::erase(members, toggle); }

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool notify) {
    // Copy: a listener may move toggles between groups.
    const std::vector<Toggle*> current = members;
    for (Toggle* other : current) {
        // Turning a toggle off does not notify the group again, so this cannot recurse.
        if (other == toggle) continue;
        if (notify) other->SetIsOn(false);
        else other->SetIsOnWithoutNotify(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(members.begin(), members.end(), [](const Toggle* t) { return t->isOn(); });
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    const bool oldAllow = allowSwitchOff;
    // In a strict group the last toggle on refuses to go off, so the rule is lifted during the
    // loop.
    allowSwitchOff = true;
    const std::vector<Toggle*> current = members;
    for (Toggle* t : current) {
        if (notify) t->SetIsOn(false);
        else t->SetIsOnWithoutNotify(false);
    }
    allowSwitchOff = oldAllow;
}

}  // namespace fc
