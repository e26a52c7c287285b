#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"

namespace fc {

class Graphic;
class ToggleGroup;

// An on/off switch. A click flips it; graphic (the check mark) is shown only
// while it is on. In a group, turning one on turns the others off, and the
// one that is on cannot be clicked off unless the group allows it.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    Event<bool> onValueChanged;

    bool isOn() const { return on; }
    // Raises onValueChanged when the value really changes.
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);
    Graphic* graphic() const { return checkmark.get(); }
    void SetGraphic(Graphic* value);
    ToggleGroup* group() const { return toggleGroup.get(); }
    void SetGroup(ToggleGroup* value);

    void OnEnable() override;
    void OnDisable() override;
    void OnPointerClick(const PointerEventData& eventData) override;

private:
    void Set(bool value, bool notify);
    void UpdateGraphic();

    bool on = false;
    Ref<Graphic> checkmark;
    Ref<ToggleGroup> toggleGroup;
};

}  // namespace fc
