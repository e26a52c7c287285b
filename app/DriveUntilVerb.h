#pragma once

namespace fc {

// The script verb `drive-until NAME WHEN TIMEOUT [straight]`
// (docs/SCRIPTING.md): the autopilot drives the player's truck towards NAME,
// along the level's roads or straight across country, until the object WHEN
// is active ("!WHEN": inactive), for a drive that ends in something other
// than arriving (a toll holding the truck, a fail volume, a cutscene).
void RegisterDriveUntilVerb();

}  // namespace fc
