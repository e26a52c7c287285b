/*
 * Maps named actions to one key and one controller button each, and lets the player rebind, save
 * and reload them. The actions sit in a single static table and are addressed by the index that
 * Define returns; Held, Down and Up look up the binding and ask Input. Define may come before or
 * after Load, as the loaded flag makes a late action fetch its own saved binding. Rebinding
 * changes memory only until Save is called. Changes raise a revision number that callers can
 * compare to notice them.
 */
#include "engine/input/InputBindings.h"

#include "engine/input/Input.h"
#include "engine/platform/Log.h"
#include "engine/platform/PlayerPrefs.h"

#include <array>
#include <optional>

namespace fc {
namespace {

// The name identifies the action in Find and in the saved data, and the group limits where a key
// or button may appear once. The defaults stay next to the current binding for resets.
struct Action {
    std::string name;
    std::string label;
    std::string group;
    KeyCode key = KeyCode::None;
    GamepadButton button = GamepadButton::None;
    KeyCode defaultKey = KeyCode::None;
    GamepadButton defaultButton = GamepadButton::None;
};

struct Table {
    // Actions are only appended, so an index stays valid until Clear.
    std::array<Action, InputBindings::maxActions> actions;
    int count = 0;
    int revision = 0;
    bool loaded = false;
};

// Built on first use, so an action can be defined during static initialization of another source
// file.
Table& TheTable() {
    static Table table;
    return table;
}

bool Valid(int action) { return action >= 0 && action < TheTable().count; }

// The text getters return references, so the fallback needs an object that outlives the call.
const std::string& Empty() {
    static const std::string empty;
    return empty;
}

// An action named Jump is stored under "BindJump"; renaming it leaves the saved binding behind.
std::string PrefKey(const Action& a) { return "Bind" + a.name; }

std::string Encode(const Action& a) {
    // The unbound key is spelled out here, while GamepadButtonName already gives "None" by itself.
    // Decode has to accept whatever this writes.
    return std::string(a.key == KeyCode::None ? "None" : KeyCodeName(a.key)) + "|" + GamepadButtonName(a.button);
}

// "Space|RightTrigger"; "None" leaves either side unbound.
bool Decode(const std::string& text, KeyCode& key, GamepadButton& button) {
    // When the button half is refused, the key has already been written. ReadSaved therefore
    // decodes into locals, and Load resets the whole table on failure.
    const auto bar = text.find('|');
    if (bar == std::string::npos) return false;
    const std::string keyName = text.substr(0, bar), buttonName = text.substr(bar + 1);
    if (keyName == "None") key = KeyCode::None;
    else if (auto k = ParseKeyCode(keyName)) key = *k;
    else return false;
    if (buttonName == "None") button = GamepadButton::None;
    else if (auto b = ParseGamepadButton(buttonName)) button = *b;
    else return false;
    return true;
}

// Whether two actions of one group share a key or a button.
bool HasConflict(const Table& t) {
    for (int i = 0; i < t.count; ++i) {
        for (int j = i + 1; j < t.count; ++j) {
            const Action &a = t.actions[i], &b = t.actions[j];
            // The same key may serve two groups. Unbound entries never clash, or two actions
            // without a button would count as a conflict.
            if (a.group != b.group) continue;
            if (a.key != KeyCode::None && a.key == b.key) return true;
            if (a.button != GamepadButton::None && a.button == b.button) return true;
        }
    }
    return false;
}

void Changed() { ++TheTable().revision; }

void ReadSaved(Action& a) {
    const std::string key = PrefKey(a);
    if (!PlayerPrefs::HasKey(key)) return;
    KeyCode k;
    GamepadButton b;
    if (!Decode(PlayerPrefs::GetString(key), k, b)) {
        Log::Warning("Controls: the saved binding " + key + " is malformed; " + a.name + " keeps its default");
        return;
    }
    a.key = k;
    a.button = b;
}

}  // namespace

int InputBindings::Define(std::string_view name, std::string_view label, std::string_view group, KeyCode key,
                          GamepadButton button) {
    Table& t = TheTable();
    // Defining a name again returns the existing index and keeps the first label, group and
    // defaults.
    if (const int found = Find(name); found >= 0) return found;
    if (t.count == maxActions) {
        Log::Warning("Controls: too many actions; \"" + std::string(name) + "\" is not bound");
        // The other methods accept -1 as an invalid index and answer with neutral values, so
        // callers need not test for it.
        return -1;
    }
    Action& a = t.actions[static_cast<std::size_t>(t.count)];
    // The key and button are passed twice: once as the current binding, once as the default.
    a = Action{std::string(name), std::string(label), std::string(group), key, button, key, button};
    ++t.count;
    // Load has already gone over the table by now, so a late action must read its own saved entry.
    if (t.loaded) ReadSaved(a);
    Changed();
    return t.count - 1;
}

int InputBindings::Find(std::string_view name) {
    const Table& t = TheTable();
    for (int i = 0; i < t.count; ++i) {
        // An exact, case-sensitive match, unlike the parsing of button names.
        if (t.actions[static_cast<std::size_t>(i)].name == name) return i;
    }
    return -1;
}

int InputBindings::count() { return TheTable().count; }

const std::string& InputBindings::name(int action) { return Valid(action) ? TheTable().actions[action].name : Empty(); }
const std::string& InputBindings::label(int action) { return Valid(action) ? TheTable().actions[action].label : Empty(); }
const std::string& InputBindings::group(int action) { return Valid(action) ? TheTable().actions[action].group : Empty(); }
KeyCode InputBindings::key(int action) { return Valid(action) ? TheTable().actions[action].key : KeyCode::None; }
GamepadButton InputBindings::button(int action) {
    return Valid(action) ? TheTable().actions[action].button : GamepadButton::None;
}
KeyCode InputBindings::defaultKey(int action) {
    return Valid(action) ? TheTable().actions[action].defaultKey : KeyCode::None;
}
GamepadButton InputBindings::defaultButton(int action) {
    return Valid(action) ? TheTable().actions[action].defaultButton : GamepadButton::None;
}

bool InputBindings::Held(int action) {
    if (!Valid(action)) return false;
    const Action& a = TheTable().actions[action];
    // Either device is enough, and an unbound button reads as false in Input.
    return Input::GetKey(a.key) || Input::GetPadButton(a.button);
}

bool InputBindings::Down(int action) {
    if (!Valid(action)) return false;
    const Action& a = TheTable().actions[action];
    // True when either input goes down, even while the other is already held.
    return Input::GetKeyDown(a.key) || Input::GetPadButtonDown(a.button);
}

bool InputBindings::Up(int action) {
    if (!Valid(action)) return false;
    const Action& a = TheTable().actions[action];
    // True when either input is released, even if the other still holds the action.
    return Input::GetKeyUp(a.key) || Input::GetPadButtonUp(a.button);
}

std::string InputBindings::KeyCaption(KeyCode key) {
    switch (key) {
        case KeyCode::None: return "-";
        case KeyCode::Space: return "SPACE";
        case KeyCode::Escape: return "ESC";
        case KeyCode::Return: return "ENTER";
        case KeyCode::LeftArrow: return "LEFT";
        case KeyCode::RightArrow: return "RIGHT";
        case KeyCode::UpArrow: return "UP";
        case KeyCode::DownArrow: return "DOWN";
        case KeyCode::LeftShift: return "SHIFT";
        case KeyCode::LeftControl: return "CTRL";
        default: break;
    }
    std::string name = KeyCodeName(key);
    // rfind with position 0 tests only the start of the name; "Alpha1" becomes "1".
    if (name.rfind("Alpha", 0) == 0) name = name.substr(5);
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

std::string InputBindings::Caption(int action) {
    if (!Valid(action)) return {};
    const Action& a = TheTable().actions[action];
    const char* pad = GamepadButtonCaption(a.button);
    // Gives text such as "SPACE / RT"; an empty pad caption is shown as "-".
    return KeyCaption(a.key) + " / " + (*pad ? pad : "-");
}

void InputBindings::BindKey(int action, KeyCode key) {
    if (!Valid(action)) return;
    Table& t = TheTable();
    Action& a = t.actions[action];
    for (int i = 0; i < t.count; ++i) {
        Action& other = t.actions[static_cast<std::size_t>(i)];
        // Swaps instead of leaving a duplicate: if Jump is on Space and Fire on F, binding Jump to
        // F moves Fire to Space. Binding to None takes nothing from the others.
        if (i != action && other.group == a.group && other.key == key && key != KeyCode::None) other.key = a.key;
    }
    // Must follow the loop, which still hands out the old key.
    a.key = key;
    Changed();
}

// Swaps buttons in the same way as BindKey swaps keys; the keys of both actions stay as they are.
void InputBindings::BindButton(int action, GamepadButton button) {
    if (!Valid(action)) return;
    Table& t = TheTable();
    Action& a = t.actions[action];
    for (int i = 0; i < t.count; ++i) {
        Action& other = t.actions[static_cast<std::size_t>(i)];
        if (i != action && other.group == a.group && other.button == button && button != GamepadButton::None)
            other.button = a.button;
    }
    a.button = button;
    Changed();
}

// Saved bindings are not touched, so the next Load brings them back unless Save runs first.
void InputBindings::ResetToDefaults() {
    Table& t = TheTable();
    for (int i = 0; i < t.count; ++i) {
        Action& a = t.actions[static_cast<std::size_t>(i)];
        a.key = a.defaultKey;
        a.button = a.defaultButton;
    }
    Changed();
}

void InputBindings::Load() {
    Table& t = TheTable();
    t.loaded = true;
    for (int i = 0; i < t.count; ++i) {
        Action& a = t.actions[static_cast<std::size_t>(i)];
        // Starting from the defaults drops unsaved rebinding and covers actions that have no saved
        // entry.
        a.key = a.defaultKey;
        a.button = a.defaultButton;
        const std::string key = PrefKey(a);
        if (!PlayerPrefs::HasKey(key)) continue;
        const std::string text = PlayerPrefs::GetString(key);
        // One unreadable entry discards the whole saved mapping, including the actions already
        // decoded. ResetToDefaults raises the revision itself, so this path can return directly.
        if (!Decode(text, a.key, a.button)) {
            Log::Warning("Controls: the saved mapping is malformed (" + key + " = \"" + text.substr(0, 60) +
                         "\"); the default controls are used");
            ResetToDefaults();
            return;
        }
    }
    // Checked after all entries are in, because each can be fine alone: a saved Jump on F clashes
    // with a Fire that has no entry and defaults to F.
    if (HasConflict(t)) {
        Log::Warning("Controls: the saved mapping binds one key or button twice; the default controls are used");
        ResetToDefaults();
        return;
    }
    Changed();
}

void InputBindings::Save() {
    const Table& t = TheTable();
    // Lives until the method returns, so it spans all the writes below.
    PlayerPrefs::Transaction mapping;
    for (int i = 0; i < t.count; ++i) {
        const Action& a = t.actions[static_cast<std::size_t>(i)];
        // Unchanged bindings are written too, so a later change of a default does not reach a
        // player who has saved.
        PlayerPrefs::SetString(PrefKey(a), Encode(a));
    }
}

int InputBindings::revision() { return TheTable().revision; }

void InputBindings::Clear() {
    Table& t = TheTable();
    // The count carries on across the reset; starting again at 0 could match a number a caller
    // remembers and hide the change.
    const int revision = t.revision + 1;
    // Also clears the loaded flag, so actions defined next keep their defaults until Load runs
    // again. The saved preferences remain.
    t = Table{};
    t.revision = revision;
}

}  // namespace fc
