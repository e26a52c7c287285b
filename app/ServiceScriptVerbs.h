#pragma once

namespace fc {

// The script verbs of the service layer, added to the driver before a script
// is parsed:
//   ads fill|nofill|reward|noreward         the stand-in ads service's answers
//   expect-ads N CALL KIND [PLACEMENT]      N recorded calls of that shape since the run began
//   settle                                  hands every pending service result to the game now
void AddServiceScriptVerbs();

// Waits until the services' workers have answered everything asked of them,
// so their results are in the main-thread queue. A scripted headless run does
// this before every frame: when an answer arrives then depends on the frames,
// not on how fast the machine is, so the same script gives the same run.
void WaitForServiceWorkers();

}  // namespace fc
