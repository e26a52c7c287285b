/*
 * Translates between controller enum values and text. The name tables are indexed by the enum's
 * numeric value, so the parsers return the matching position as the enum and the name functions
 * index back. InputBindings builds its saved bindings on this round trip, so changing a canonical
 * name makes stored text unreadable unless an alias still covers it.
 */
#include "engine/input/Gamepad.h"

#include <array>
#include <cctype>

namespace fc {
namespace {

// Must follow the order of GamepadButton. A short list would still compile, with null pointers at
// the end that the comparisons cannot take.
constexpr std::array<const char*, gamepadButtonCount> buttonNames = {
    "A", "B", "X", "Y", "Back", "Guide", "Start", "LeftStick", "RightStick", "LeftShoulder", "RightShoulder",
    "DpadUp", "DpadDown", "DpadLeft", "DpadRight", "LeftTrigger", "RightTrigger",
};
// For display only and not parsed from here: "HOME" and "LS" are no valid input names.
constexpr std::array<const char*, gamepadButtonCount> buttonCaptions = {
    "A", "B", "X", "Y", "BACK", "HOME", "START", "LS", "RS", "LB", "RB", "D-UP", "D-DOWN", "D-LEFT", "D-RIGHT", "LT", "RT",
};
constexpr std::array<const char*, gamepadAxisCount> axisNames = {
    "LeftX", "LeftY", "RightX", "RightY", "LeftTrigger", "RightTrigger",
};

struct ButtonAlias {
    const char* name;
    GamepadButton button;
};
constexpr ButtonAlias buttonAliases[] = {
    {"LB", GamepadButton::LeftShoulder}, {"RB", GamepadButton::RightShoulder}, {"LT", GamepadButton::LeftTrigger},
    {"RT", GamepadButton::RightTrigger}, {"Up", GamepadButton::DpadUp},         {"Down", GamepadButton::DpadDown},
    {"Left", GamepadButton::DpadLeft},   {"Right", GamepadButton::DpadRight},
};

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The casts matter for non-ASCII bytes, as tolower is undefined for negative char values.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

}  // namespace

std::optional<GamepadButton> ParseGamepadButton(std::string_view name) {
    for (int i = 0; i < gamepadButtonCount; ++i) {
        if (EqualsIgnoreCase(name, buttonNames[static_cast<std::size_t>(i)])) return static_cast<GamepadButton>(i);
    }
    for (const ButtonAlias& alias : buttonAliases) {
        if (EqualsIgnoreCase(name, alias.name)) return alias.button;
    }
    // "None" also ends here, so callers that accept an unbound button must test for it first.
    return std::nullopt;
}

std::optional<GamepadAxis> ParseGamepadAxis(std::string_view name) {
    for (int i = 0; i < gamepadAxisCount; ++i) {
        if (EqualsIgnoreCase(name, axisNames[static_cast<std::size_t>(i)])) return static_cast<GamepadAxis>(i);
    }
    if (EqualsIgnoreCase(name, "LT")) return GamepadAxis::LeftTrigger;
    if (EqualsIgnoreCase(name, "RT")) return GamepadAxis::RightTrigger;
    return std::nullopt;
}

const char* GamepadButtonName(GamepadButton button) {
    const int i = static_cast<int>(button);
    // None equals Count, so it fails the range check and takes the fallback.
    return i >= 0 && i < gamepadButtonCount ? buttonNames[static_cast<std::size_t>(i)] : "None";
}

const char* GamepadAxisName(GamepadAxis axis) {
    const int i = static_cast<int>(axis);
    return i >= 0 && i < gamepadAxisCount ? axisNames[static_cast<std::size_t>(i)] : "None";
}

const char* GamepadButtonCaption(GamepadButton button) {
    const int i = static_cast<int>(button);
    // Empty rather than "None", which lets the caller choose its own placeholder.
    return i >= 0 && i < gamepadButtonCount ? buttonCaptions[static_cast<std::size_t>(i)] : "";
}

}  // namespace fc
