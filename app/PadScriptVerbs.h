#pragma once

namespace fc {

// The controller verbs (docs/SCRIPTING.md): `pad-connect`, `pad-disconnect`,
// `pad-button BUTTON [down|up]` and `pad-axis AXIS VALUE`, played through the
// scripted controller (ScriptedGamepad), so a script drives menus, the truck
// and the battles as a player's controller would, with no device.
void RegisterPadScriptVerbs();

}  // namespace fc
