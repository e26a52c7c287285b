/*
 * Holds one frame's view of keys, mouse, touches, text, tilt and controllers, in a single shared
 * object reached through CurrentInputState. Down and up flags last one frame, while held flags,
 * positions and axis values stay until something changes them.
 */
#pragma once

#include "engine/input/Gamepad.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/math/Vector2.h"

#include <array>
#include <string>
#include <vector>

namespace fc {

// Internal to engine/input: the snapshot Input reads and InputSystem writes.
struct InputState {
    static constexpr int keyCount = static_cast<int>(KeyCode::Count);
    static constexpr int mouseButtonCount = 3;

    // A finger that ended this frame is still listed, with its last phase, and is gone in the
    // next.
    std::vector<Touch> touches;
    std::array<bool, keyCount> keyHeld{};
    std::array<bool, keyCount> keyDown{};
    std::array<bool, keyCount> keyUp{};
    std::string inputString;
    Vector2 mousePosition;
    Vector2 mouseScroll;
    std::array<bool, mouseButtonCount> mouseHeld{};
    std::array<bool, mouseButtonCount> mouseDown{};
    std::array<bool, mouseButtonCount> mouseUp{};
    float tiltX = 0.0f;
    // Last pushed values, clamped to -1..1.
    float pushedTilt = 0.0f;
    float pushedHorizontal = 0.0f;
    float pushedVertical = 0.0f;
    float smoothHorizontal = 0.0f;
    float smoothVertical = 0.0f;

    // The controller: every connected one feeds the same buttons and axes.
    int padsConnected = 0;
    std::array<bool, gamepadButtonCount> padHeld{};
    std::array<bool, gamepadButtonCount> padDown{};
    std::array<bool, gamepadButtonCount> padUp{};
    std::array<float, gamepadAxisCount> padAxis{};
};

InputState& CurrentInputState();

}  // namespace fc
