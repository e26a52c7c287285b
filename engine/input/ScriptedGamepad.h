#pragma once

#include "engine/input/Gamepad.h"

namespace fc {

// The controller without a device: tests and scripts plug one in, press its
// buttons and move its sticks through the same feed the SDL window's
// controllers use (InputSystem), so everything a player's controller does can
// be played headless. Headless runs without it have no controller at all.
class ScriptedGamepad {
public:
    static constexpr int device = 1000;  // clear of the numbers SDL hands out first

    static void Connect();
    // Everything held is released, every axis returns to rest.
    static void Disconnect();
    static void Press(GamepadButton button);
    static void Release(GamepadButton button);
    // Down in the next frame, up in the one after.
    static void Tap(GamepadButton button);
    static void SetAxis(GamepadAxis axis, float value);
};

}  // namespace fc
