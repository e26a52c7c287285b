#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"

namespace fc {

class GameObject;

// One pointer (a finger, or a scripted click) as the event handlers see it.
// Screen pixels, bottom-left origin.
struct PointerEventData {
    // The finger id; scripted clicks use EventSystem::simulatedPointerId.
    int pointerId = 0;
    Vector2 position;
    Vector2 delta;          // since the previous frame
    Vector2 pressPosition;  // where the finger went down
    // The object under the finger when it went down / now.
    Ref<GameObject> pointerPressRaycast;
    Ref<GameObject> pointerCurrentRaycast;
    // Who took the press, who is entered, who is dragged.
    Ref<GameObject> pointerPress;
    Ref<GameObject> pointerEnter;
    Ref<GameObject> pointerDrag;
    bool dragging = false;
    // Drags start after EventSystem::dragThreshold pixels unless this is cleared.
    bool useDragThreshold = true;
    bool eligibleForClick = false;
    int clickCount = 0;
    // Mouse wheel notches, for IScrollHandler.
    Vector2 scrollDelta;
};

}  // namespace fc
