#pragma once

namespace fc {

class Scene;

// The battle scene until its levels are built: the scene's name, the level
// chosen in the menu and a way back to it.
void BuildBattleStandInScene(Scene& scene);

}  // namespace fc
