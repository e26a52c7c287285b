#pragma once

namespace fc {

class Scene;

// The World War battle scene: the battlefield, the soldier and the HUD, and
// the level chosen in the menu (LevelSelectionWorldWar::LevelNo) built from
// its level file. Stable object names are in docs/SCENES.md.
void BuildBattleScene(Scene& scene);

}  // namespace fc
