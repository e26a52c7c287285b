#pragma once

namespace fc {

class Scene;

// The game scenes until their own levels are built: the scene's name, the
// level chosen in the menu and a way back to it.
void BuildCampaignStandInScene(Scene& scene);
void BuildBattleStandInScene(Scene& scene);

}  // namespace fc
