#pragma once

#include "engine/core/Ref.h"

#include <vector>

namespace fc {

class GameObject;
class Scene;
struct CampaignLevelData;

// The "Campaign" scene for the level chosen in the menu
// (LevelSelection::LevelNo) and the device tier: its level file
// (content/campaign/levels/levelN.json), the truck, the soldier, the HUD and
// panels, wired to the GameManager. A refused level file leaves a notice with
// the way back to the menu instead.
void BuildCampaignScene(Scene& scene);
// The same from a level already read (tests, the bench).
void BuildCampaignScene(Scene& scene, const CampaignLevelData& level);

// The truck of `level` (the tractor of levels 0 and 1, else the cargo truck)
// with its Player: rain windscreen, wipers, driver, lamps, arrow, the ending
// and story cutscene rigs. Inactive parts as the level starts them.
GameObject* MakeCampaignTruck(Scene& scene, int level);
// The flatbed trailer; `cargo` gets its loads by level number (0 and 1).
GameObject* MakeCampaignTrailer(Scene& scene, std::vector<Ref<GameObject>>& cargo);

}  // namespace fc
