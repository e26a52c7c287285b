#pragma once

#include "engine/core/Behaviour.h"

#include <vector>

namespace fc {

class Toggle;

// At most one of its toggles is on (exactly one unless allowSwitchOff).
class ToggleGroup : public Behaviour {
public:
    bool allowSwitchOff = false;

    void RegisterToggle(Toggle* toggle);
    void UnregisterToggle(Toggle* toggle);
    // Turns every other registered toggle off (they notify).
    void NotifyToggleOn(Toggle* toggle, bool notify = true);
    bool AnyTogglesOn() const;
    void SetAllTogglesOff(bool notify = true);
    const std::vector<Toggle*>& toggles() const { return members; }

private:
    std::vector<Toggle*> members;
};

}  // namespace fc
