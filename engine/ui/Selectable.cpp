/*
 * Reduces pointer events, selection and interactability to one state and tints the target graphic
 * to match. The handlers only record whether a pointer is down and how many are inside;
 * UpdateTransition derives the state afresh each time, so no stored state can go stale.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace fc {

void Selectable::SetInteractable(bool value) {
    interactableSelf = value;
    UpdateTransition();
}

bool Selectable::IsInteractable() const { return interactableSelf && CanvasGroup::AllowsInteraction(gameObject()); }

void Selectable::SetTargetGraphic(Graphic* graphic) {
    // The old graphic would otherwise keep the last tint, since nothing updates it any more.
    if (Graphic* old = target.get(); old && old != graphic) old->SetTint(Color::white);
    target = graphic;
    UpdateTransition();
}

Selectable::SelectionState Selectable::currentSelectionState() const {
    // The order is the priority: disabled hides everything, and a selected control does not show
    // highlighting.
    if (!IsInteractable()) return SelectionState::Disabled;
    // Sliding off while holding drops the pressed look; sliding back on restores it.
    if (pointerDown && pointersInside > 0) return SelectionState::Pressed;
    if (IsSelected()) return SelectionState::Selected;
    if (pointersInside > 0) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::Awake() {
    if (!target) target = gameObject()->GetComponent<Graphic>();
}

void Selectable::OnEnable() { UpdateTransition(); }

void Selectable::OnDisable() {
    // Clearing both keeps a press or hover from surviving into the next enable.
    pointerDown = false;
    pointersInside = 0;
    if (Graphic* g = target.get()) g->SetTint(Color::white);
}

// Canvas groups above can change at any time, so the state is re-read every frame.
void Selectable::LateUpdate() { UpdateTransition(); }

void Selectable::OnPointerDown(const PointerEventData& /*eventData*/) {
    pointerDown = true;
    UpdateTransition();
}

void Selectable::OnPointerUp(const PointerEventData& /*eventData*/) {
    pointerDown = false;
    UpdateTransition();
}

void Selectable::OnPointerEnter(const PointerEventData& /*eventData*/) {
    // A count, not a flag: with two fingers over the control, one leaving must not end the
    // highlight.
    ++pointersInside;
    UpdateTransition();
}

void Selectable::OnPointerExit(const PointerEventData& /*eventData*/) {
    // An exit can arrive after OnDisable has zeroed the count, so it stops at zero.
    pointersInside = pointersInside > 0 ? pointersInside - 1 : 0;
    UpdateTransition();
}

void Selectable::UpdateTransition() {
    Graphic* g = target.get();
    if (!g || transition != Transition::ColorTint) return;
    Color tint = colors.normalColor;
    switch (currentSelectionState()) {
        case SelectionState::Normal: tint = colors.normalColor; break;
        case SelectionState::Highlighted: tint = colors.highlightedColor; break;
        case SelectionState::Pressed: tint = colors.pressedColor; break;
        case SelectionState::Selected: tint = colors.selectedColor; break;
        case SelectionState::Disabled: tint = colors.disabledColor; break;
    }
    g->SetTint(tint * colors.colorMultiplier);
}

bool Selectable::IsSelected() const {
    const Engine* engine = Engine::Current();
    const EventSystem* es = engine ? engine->GetSubsystem<EventSystem>() : nullptr;
    return es && es->currentSelectedGameObject() == gameObject();
}

}  // namespace fc
