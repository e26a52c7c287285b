#pragma once

#include "engine/input/Gamepad.h"
#include "engine/input/KeyCode.h"

#include <string>
#include <string_view>

namespace fc {

// The player's controls: named actions ("Fire", "Reload", "Photo"), each with
// one key and one controller button the player can change. Actions belong to
// a group ("Battle", "Truck", "Menu"); within a group no key and no button
// does two things, across groups they may (Space fires in a battle and is the
// handbrake in the truck).
//
// Who reads an action defines it with its defaults first (Define is idempotent:
// the first definition wins, so the game's table can run before any kit's);
// readers keep the returned index and ask Held/Down/Up each frame, which
// allocates nothing. The mapping is saved under "Bind" + the action's name
// ("BindFire" = "Space|RightTrigger"), all actions in one store transaction.
class InputBindings {
public:
    static constexpr int maxActions = 32;

    // Index of the action, defined now with its defaults if it was not yet.
    // A saved binding of a new action is read from the store when it is
    // defined after Load.
    static int Define(std::string_view name, std::string_view label, std::string_view group, KeyCode key,
                      GamepadButton button);
    // -1 when no such action is defined.
    static int Find(std::string_view name);
    static int count();

    static const std::string& name(int action);
    static const std::string& label(int action);
    static const std::string& group(int action);
    static KeyCode key(int action);
    static GamepadButton button(int action);
    static KeyCode defaultKey(int action);
    static GamepadButton defaultButton(int action);

    // Its key or its button. False for an unknown index.
    static bool Held(int action);
    static bool Down(int action);
    static bool Up(int action);

    // "R / X": the key and the button as the HUD labels them.
    static std::string Caption(int action);
    static std::string KeyCaption(KeyCode key);

    // The action takes the key (or button); another action of its group that
    // had it takes this one's old key in exchange. Not saved until Save.
    static void BindKey(int action, KeyCode key);
    static void BindButton(int action, GamepadButton button);
    static void ResetToDefaults();

    // Reads the saved mapping. A malformed one (an unknown name, a key or
    // button used twice in a group) is logged and the defaults are used.
    static void Load();
    // Writes every action's binding in one transaction.
    static void Save();

    // Bumped by every change, so a label redraws only when it must.
    static int revision();
    // Forgets every action (a new run, a test).
    static void Clear();
};

}  // namespace fc
