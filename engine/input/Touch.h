#pragma once

#include "engine/input/TouchPhase.h"
#include "engine/math/Vector2.h"

namespace fc {

// One finger as seen this frame. Positions are screen pixels, bottom-left origin.
struct Touch {
    int fingerId = -1;
    TouchPhase phase = TouchPhase::Canceled;
    Vector2 position;
    // Movement since the previous frame; zero in the Began frame.
    Vector2 deltaPosition;
    // Seconds since this finger last changed (began or moved).
    float deltaTime = 0.0f;
    // 1 for a fresh touch, 2 for a second quick tap near the first, and so on.
    int tapCount = 1;
};

}  // namespace fc
