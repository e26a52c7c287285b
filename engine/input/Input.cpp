/*
 * Answers input queries from the current InputState snapshot and changes nothing in it. Keys,
 * mouse and pad buttons are range-checked and then looked up in held, down and up tables, so
 * out-of-range codes read as not pressed. The named axes and the tilt prefer a pushed value over
 * the one derived from keys, and the pad axes get their dead zone here, at the moment of reading.
 */
#include "engine/input/Input.h"

#include "engine/input/InputState.h"
#include "engine/platform/Log.h"

#include <cmath>
#include <set>
#include <string>

namespace fc {
namespace {

const InputState& State() { return CurrentInputState(); }

// Zero is refused along with negative and too large codes.
bool KeyIndexValid(KeyCode key) {
    const int k = static_cast<int>(key);
    return k > 0 && k < InputState::keyCount;
}

bool ButtonValid(int button) { return button >= 0 && button < InputState::mouseButtonCount; }

// Unknown names are a scene or script mistake: say so once, not every frame.
void WarnUnknownAxis(std::string_view name) {
    // Lives as long as the program, so each name is reported once per run. The transparent
    // std::less<> lets find take a string_view without building a string.
    static std::set<std::string, std::less<>> warned;
    if (warned.find(name) != warned.end()) return;
    warned.emplace(name);
    Log::Warning("Input: unknown axis \"" + std::string(name) + "\"; reads 0");
}

// Opposite keys cancel: both held gives 1 - 1 = 0.
float RawKeyAxis(bool positive, bool negative) { return (positive ? 1.0f : 0.0f) - (negative ? 1.0f : 0.0f); }

// GamepadButton::None equals the count and fails here, so an unbound action reads as not pressed.
bool PadButtonValid(GamepadButton button) {
    const int b = static_cast<int>(button);
    return b >= 0 && b < gamepadButtonCount;
}

constexpr float stickDeadZone = 0.2f;
constexpr float triggerDeadZone = 0.05f;

}  // namespace

int Input::touchCount() { return static_cast<int>(State().touches.size()); }

Touch Input::GetTouch(int index) {
    if (index < 0 || index >= touchCount()) {
        Log::Warning("Input::GetTouch: index " + std::to_string(index) + " out of range (" +
                     std::to_string(touchCount()) + " touches)");
        return Touch{};
    }
    return State().touches[index];
}

// A view into the snapshot, not a copy; copy the touches that must outlive the frame.
std::span<const Touch> Input::touches() { return State().touches; }

// The check has to come first, since && then skips the array access for a bad code.
bool Input::GetKey(KeyCode key) { return KeyIndexValid(key) && State().keyHeld[static_cast<int>(key)]; }
bool Input::GetKeyDown(KeyCode key) { return KeyIndexValid(key) && State().keyDown[static_cast<int>(key)]; }
bool Input::GetKeyUp(KeyCode key) { return KeyIndexValid(key) && State().keyUp[static_cast<int>(key)]; }

const std::string& Input::inputString() { return State().inputString; }

Vector3 Input::mousePosition() { return Vector3(State().mousePosition); }

bool Input::GetMouseButton(int button) { return ButtonValid(button) && State().mouseHeld[button]; }
bool Input::GetMouseButtonDown(int button) { return ButtonValid(button) && State().mouseDown[button]; }
bool Input::GetMouseButtonUp(int button) { return ButtonValid(button) && State().mouseUp[button]; }

Vector2 Input::mouseScrollDelta() { return State().mouseScroll; }

Vector3 Input::acceleration() {
    const InputState& s = State();
    // A pushed tilt of exactly 0 means none and falls back to the keys. With x = 0.6, z is -sqrt(1
    // - 0.36) = -0.8; the fmax keeps the root from a negative number when x goes beyond 1.
    const float x = s.pushedTilt != 0.0f ? s.pushedTilt : s.tiltX;
    // The rest of gravity points out of the back of a phone held face-up.
    return {x, 0.0f, -std::sqrt(std::fmax(0.0f, 1.0f - x * x))};
}

float Input::GetAxis(std::string_view name) {
    const InputState& s = State();
    if (name == "Horizontal") return s.pushedHorizontal != 0.0f ? s.pushedHorizontal : s.smoothHorizontal;
    if (name == "Vertical") return s.pushedVertical != 0.0f ? s.pushedVertical : s.smoothVertical;
    WarnUnknownAxis(name);
    return 0.0f;
}

float Input::GetAxisRaw(std::string_view name) {
    const InputState& s = State();
    if (name == "Horizontal") {
        // Pushed values are returned as they are, so the raw axis can be fractional too.
        if (s.pushedHorizontal != 0.0f) return s.pushedHorizontal;
        return RawKeyAxis(GetKey(KeyCode::D) || GetKey(KeyCode::RightArrow),
                          GetKey(KeyCode::A) || GetKey(KeyCode::LeftArrow));
    }
    if (name == "Vertical") {
        if (s.pushedVertical != 0.0f) return s.pushedVertical;
        return RawKeyAxis(GetKey(KeyCode::W) || GetKey(KeyCode::UpArrow),
                          GetKey(KeyCode::S) || GetKey(KeyCode::DownArrow));
    }
    WarnUnknownAxis(name);
    return 0.0f;
}

bool Input::padConnected() { return State().padsConnected > 0; }

bool Input::GetPadButton(GamepadButton button) {
    return PadButtonValid(button) && State().padHeld[static_cast<int>(button)];
}
bool Input::GetPadButtonDown(GamepadButton button) {
    return PadButtonValid(button) && State().padDown[static_cast<int>(button)];
}
bool Input::GetPadButtonUp(GamepadButton button) {
    return PadButtonValid(button) && State().padUp[static_cast<int>(button)];
}

float Input::GetPadAxisRaw(GamepadAxis axis) {
    const int a = static_cast<int>(axis);
    return a >= 0 && a < gamepadAxisCount ? State().padAxis[a] : 0.0f;
}

float Input::GetPadAxis(GamepadAxis axis) {
    const float raw = GetPadAxisRaw(axis);
    if (axis == GamepadAxis::LeftTrigger || axis == GamepadAxis::RightTrigger) {
        if (raw <= triggerDeadZone) return 0.0f;
        // Subtracting the dead zone avoids a jump at its edge: 0.05 gives 0, 0.525 gives 0.5 and 1
        // gives 1.
        return (raw - triggerDeadZone) / (1.0f - triggerDeadZone);
    }
    // A stick's dead zone is round: a small push in any direction counts the
    // same, so fine aiming works on the diagonals too.
    const bool left = axis == GamepadAxis::LeftX || axis == GamepadAxis::LeftY;
    // Both axes of the stick are needed even though one is returned, because the dead zone depends
    // on the length of the whole push.
    const float x = GetPadAxisRaw(left ? GamepadAxis::LeftX : GamepadAxis::RightX);
    const float y = GetPadAxisRaw(left ? GamepadAxis::LeftY : GamepadAxis::RightY);
    const float size = std::sqrt(x * x + y * y);
    // Also guarantees a non-zero size for the division below.
    if (size <= stickDeadZone) return 0.0f;
    // A corner push can be longer than 1, so the length is capped. For (0.3, 0.4) the size is 0.5
    // and scaled is 0.3 / 0.8 = 0.375, so x reads 0.225 and y 0.3, with the direction unchanged.
    const float scaled = std::fmin(1.0f, (size - stickDeadZone) / (1.0f - stickDeadZone));
    return raw / size * scaled;
}

}  // namespace fc
