#pragma once

namespace fc {

// `expect-files PATTERN N` (docs/SCRIPTING.md): the data folder holds exactly
// N files matching PATTERN, a path inside it whose last part may hold `*`
// ("CapturedImages/Capture_*.png"), so a script sees what the game wrote.
void RegisterFileScriptVerbs();

}  // namespace fc
