/*
 * Keeps the ids of the fingers now down in the first `holders` slots, so onPress fires for the
 * first finger and onRelease for the last.
 */
#include "kits/vehicle/HoldButton.h"

#include <algorithm>

namespace fc {

void HoldButton::OnPointerDown(const PointerEventData& eventData) {
    const auto end = fingers.begin() + holders;
    if (std::find(fingers.begin(), end, eventData.pointerId) != end || holders >= maxFingers) return;
    fingers[holders++] = eventData.pointerId;
    if (holders == 1) onPress.Invoke();
}

void HoldButton::OnPointerUp(const PointerEventData& eventData) {
    const auto end = fingers.begin() + holders;
    const auto it = std::find(fingers.begin(), end, eventData.pointerId);
    if (it == end) return;
    *it = fingers[holders - 1];
    --holders;
    if (holders == 0) onRelease.Invoke();
}

void HoldButton::OnDisable() {
    const bool was = holders > 0;
    // Cleared before the event, so a handler that asks pressed() already gets false.
    holders = 0;
    if (was) onRelease.Invoke();
}

}  // namespace fc
