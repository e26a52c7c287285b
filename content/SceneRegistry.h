#pragma once

namespace fc {

// Registers every scene of the game in build order (index 0 starts the game).
void RegisterGameScenes();

}  // namespace fc
