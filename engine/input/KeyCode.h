#pragma once

#include <optional>
#include <string_view>

namespace fc {

// Backend-neutral keys. The window maps its own key codes onto these; keys it
// cannot map are simply not pushed.
enum class KeyCode {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    LeftArrow, RightArrow, UpArrow, DownArrow,
    Space, Return, Escape, Backspace, Tab, Delete,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};

// "Space", "Escape", "A", "a", "7", "Alpha7", "F11", "Enter"/"Return",
// "Left"/"LeftArrow", "Shift" (left), "Ctrl" (left)... Case-insensitive.
std::optional<KeyCode> ParseKeyCode(std::string_view name);
// The canonical name ("Space", "A", "Alpha7", "F11"); "None" for out-of-range values.
const char* KeyCodeName(KeyCode key);

}  // namespace fc
