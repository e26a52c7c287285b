/*
 * Translates between KeyCode values and their text names, using one table indexed by the enum for
 * both directions and a second table of aliases for parsing only. A name goes through the digit
 * shortcut, then the canonical names, then the aliases, so an alias parses to a key but
 * KeyCodeName never returns it.
 */
#include "engine/input/KeyCode.h"

#include <array>
#include <cctype>

namespace fc {
namespace {

// Entries must stay in KeyCode's order, since the position is the enum value. An enumerator added
// without a name leaves a null pointer at the end.
constexpr std::array<const char*, static_cast<int>(KeyCode::Count)> names = {
    "None",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "LeftArrow", "RightArrow", "UpArrow", "DownArrow",
    "Space", "Return", "Escape", "Backspace", "Tab", "Delete",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
};

struct Alias {
    const char* name;
    KeyCode key;
};

// Names people type in scripts besides the canonical ones.
constexpr Alias aliases[] = {
    {"Enter", KeyCode::Return},      {"Esc", KeyCode::Escape},
    {"Left", KeyCode::LeftArrow},    {"Right", KeyCode::RightArrow},
    {"Up", KeyCode::UpArrow},        {"Down", KeyCode::DownArrow},
    {"Shift", KeyCode::LeftShift},   {"Ctrl", KeyCode::LeftControl},
    {"Control", KeyCode::LeftControl}, {"Alt", KeyCode::LeftAlt},
    {"Del", KeyCode::Delete},
};

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // The casts matter because std::tolower is undefined for negative char values, which UTF-8
        // bytes can be.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

}  // namespace

std::optional<KeyCode> ParseKeyCode(std::string_view name) {
    // Relies on Alpha0 to Alpha9 being consecutive: "7" gives Alpha0 + 7, which is Alpha7.
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (name[0] - '0'));
    // Starts past index 0, so the text "None" yields nullopt rather than a key.
    for (int i = 1; i < static_cast<int>(names.size()); ++i) {
        if (EqualsIgnoreCase(name, names[i])) return static_cast<KeyCode>(i);
    }
    for (const Alias& alias : aliases) {
        if (EqualsIgnoreCase(name, alias.name)) return alias.key;
    }
    return std::nullopt;
}

const char* KeyCodeName(KeyCode key) {
    const int index = static_cast<int>(key);
    // KeyCode::Count equals the table size and so also ends up here.
    if (index < 0 || index >= static_cast<int>(names.size())) return names[0];
    return names[index];
}

}  // namespace fc
