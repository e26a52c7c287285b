#pragma once

#include <string>

namespace fc {

class GameObject;

// The script command "aim NAME [SECONDS]": turns the battle soldier's view
// onto the object NAME (the centre of its collider, else of its model, else
// its position) by a finger drag over the look area, the same input a player
// gives, taking SECONDS (default 0.25). Returns an empty string when the
// drag has been started, else why it cannot be.
std::string AimSoldierAt(const std::string& nameOrPath, float seconds);
// The same onto an object already found.
std::string AimSoldierAtObject(const GameObject& target, float seconds);

// The check of the command's arguments before a script runs: SECONDS, when
// given, is a number above 0 and at most 10. Empty when fine.
std::string CheckAimSeconds(const std::string& seconds);

}  // namespace fc
