#pragma once

#include "engine/input/Gamepad.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <span>
#include <string>
#include <string_view>

namespace fc {

// What the player is doing this frame: a read-only snapshot that InputSystem
// rebuilds once at the start of each frame. Screen space is pixels with the
// origin at the bottom-left.
//
// Touches: the left mouse button is finger 0 at the mouse. A held right button
// is finger 1: it starts at the mouse and follows it, but moves mirrored
// (opposite way) while the left button is held too, so a pinch or a two-finger
// twist can be tried with one mouse.
class Input {
public:
    static int touchCount();
    // Out of range: logged, returns a Canceled touch with fingerId -1.
    static Touch GetTouch(int index);
    // In the order the fingers went down.
    static std::span<const Touch> touches();

    // Held / went down this frame / went up this frame.
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // Text typed this frame, UTF-8. A backspace press (and each of its
    // repeats) adds '\b', enter adds '\n', so a text field reads one stream.
    static const std::string& inputString();

    // z is 0.
    static Vector3 mousePosition();
    // 0 left, 1 right, 2 middle.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // Wheel notches this frame (y > 0 away from the user).
    static Vector2 mouseScrollDelta();

    // Device tilt in g: x is tilt left (-) / right (+). Driven by a gamepad
    // axis "tilt" when it is non-zero, else by the left/right arrow keys,
    // which lean the device at 4 g/s up to a full 1 g. |acceleration| is 1.
    static Vector3 acceleration();

    // "Horizontal" (A/D, left/right arrows) and "Vertical" (S/W, down/up
    // arrows): -1..1, smoothed (3 units/s towards the keys, snapping through
    // 0 on reversal). A non-zero pushed axis of the same name wins. Unknown
    // names log once and read 0.
    static float GetAxis(std::string_view name);
    // The same without smoothing: -1, 0 or 1 from keys.
    static float GetAxisRaw(std::string_view name);

    // The controller (every connected one feeds the same buttons). Held / went
    // down / went up this frame, as keys are; a trigger counts as held past
    // half way. A controller that goes releases everything it held.
    static bool padConnected();
    static bool GetPadButton(GamepadButton button);
    static bool GetPadButtonDown(GamepadButton button);
    static bool GetPadButtonUp(GamepadButton button);
    // Sticks -1..1 (y up), triggers 0..1, with a dead zone near rest (a round
    // 0.2 for a stick, 0.05 for a trigger) and the rest rescaled to the full range.
    static float GetPadAxis(GamepadAxis axis);
    // The same without the dead zone.
    static float GetPadAxisRaw(GamepadAxis axis);
};

}  // namespace fc
