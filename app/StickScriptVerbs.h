#pragma once

namespace fc {

// The script verbs that walk the soldier on foot through his on-screen move
// joystick, the player's own input (docs/SCRIPTING.md): `stick-walk` (to an
// object, jumping the hurdles on the way with `jump`) and `stick` (the knob
// held one way for a while).
void RegisterStickScriptVerbs();

}  // namespace fc
