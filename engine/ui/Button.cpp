/*
 * Passes a click on to onClick's listeners, unless the button is inactive, disabled or not
 * interactable.
 */
#include "engine/ui/Button.h"

namespace fc {

void Button::OnPointerClick(const PointerEventData& /*eventData*/) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

}  // namespace fc
