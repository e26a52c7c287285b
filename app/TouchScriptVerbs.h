#pragma once

namespace fc {

// `press NAME` and `release NAME` (docs/SCRIPTING.md): a finger kept on a HUD
// control across other commands, so a script can look (screenshot, dump,
// expect) while something is held.
void RegisterTouchScriptVerbs();

}  // namespace fc
