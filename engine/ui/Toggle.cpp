/*
 * Keeps an on/off value in step with its check mark, its group and its listeners. Changes of the
 * value go through Set, which stores it first, then tells the group, updates the graphic and
 * raises the event last. Group membership follows the enabled state.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/ToggleGroup.h"

namespace fc {

void Toggle::SetIsOn(bool value) { Set(value, true); }

void Toggle::SetIsOnWithoutNotify(bool value) { Set(value, false); }

void Toggle::SetGraphic(Graphic* value) {
    checkmark = value;
    UpdateGraphic();
}

void Toggle::SetGroup(ToggleGroup* value) {
    if (ToggleGroup* old = toggleGroup.get()) old->UnregisterToggle(this);
    toggleGroup = value;
    // A disabled toggle just remembers its group; OnEnable registers it later.
    if (value && isActiveAndEnabled()) {
        value->RegisterToggle(this);
        // Joining while on turns the group's other toggles off at once.
        if (on) value->NotifyToggleOn(this);
    }
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* g = toggleGroup.get()) g->RegisterToggle(this);
    UpdateGraphic();
}

void Toggle::OnDisable() {
    if (ToggleGroup* g = toggleGroup.get()) g->UnregisterToggle(this);
    Selectable::OnDisable();
}

void Toggle::OnPointerClick(const PointerEventData& /*eventData*/) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!on);
}

void Toggle::Set(bool value, bool notify) {
    if (on == value) return;
    ToggleGroup* g = toggleGroup.get();
    // The last toggle on in a strict group stays on.
    if (!value && g && !g->allowSwitchOff && isActiveAndEnabled()) {
        bool othersOn = false;
        for (const Toggle* t : g->toggles()) othersOn = othersOn || (t != this && t->isOn());
        if (!othersOn) return;
    }
    // Stored before the group is told: the others may go off in a strict group because they find
    // this one on.
    on = value;
    if (on && g && isActiveAndEnabled()) g->NotifyToggleOn(this, notify);
    UpdateGraphic();
    if (notify) onValueChanged.Invoke(on);
}

void Toggle::UpdateGraphic() {
    if (Graphic* g = checkmark.get()) g->SetEnabled(on);
}

}  // namespace fc
