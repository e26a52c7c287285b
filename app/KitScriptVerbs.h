#pragma once

namespace fc {

// The script verbs of the vehicle and character kits (docs/SCRIPTING.md):
// `hold`, `drive-to`, `walk-to` and `wait-active`, each of which takes time.
void RegisterKitScriptVerbs();

}  // namespace fc
