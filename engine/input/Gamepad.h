#pragma once

#include <optional>
#include <string_view>

namespace fc {

// Backend-neutral controller buttons, laid out as the common game controller
// (A bottom, B right, X left, Y top). The two triggers also count as buttons
// (held past half way), so an action can be bound to one.
enum class GamepadButton {
    A, B, X, Y,
    Back, Guide, Start,
    LeftStick, RightStick,
    LeftShoulder, RightShoulder,
    DpadUp, DpadDown, DpadLeft, DpadRight,
    LeftTrigger, RightTrigger,
    Count,
    None = Count
};

// Sticks: -1..1, x right, y UP (the backends flip their down-positive y).
// Triggers: 0..1.
enum class GamepadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

inline constexpr int gamepadButtonCount = static_cast<int>(GamepadButton::Count);
inline constexpr int gamepadAxisCount = static_cast<int>(GamepadAxis::Count);

// "A", "DpadUp", "LeftShoulder", "RightTrigger"...; case-insensitive, with the
// short aliases "LB", "RB", "LT", "RT", "Up", "Down", "Left", "Right".
std::optional<GamepadButton> ParseGamepadButton(std::string_view name);
// "LeftX", "LeftY", "RightX", "RightY", "LeftTrigger", "RightTrigger" (and "LT", "RT").
std::optional<GamepadAxis> ParseGamepadAxis(std::string_view name);
// The canonical name; "None" for None or out-of-range values.
const char* GamepadButtonName(GamepadButton button);
const char* GamepadAxisName(GamepadAxis axis);
// A short caption for a HUD label ("A", "LB", "RT", "D-UP").
const char* GamepadButtonCaption(GamepadButton button);

}  // namespace fc
