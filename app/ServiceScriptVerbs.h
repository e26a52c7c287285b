#pragma once

namespace fc {

// The script verbs of the service layer, added to the driver before a script
// is parsed:
//   ads fill|nofill|reward|noreward         the stand-in ads service's answers
//   expect-ads N CALL KIND [PLACEMENT]      N recorded calls of that shape since the run began
//   settle                                  hands every pending service result to the game now
void AddServiceScriptVerbs();

}  // namespace fc
