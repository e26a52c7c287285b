#pragma once

namespace fc {

class Scene;

// The campaign scene until its own levels are built: the scene's name, the
// level chosen in the menu and a way back to it.
void BuildCampaignStandInScene(Scene& scene);

}  // namespace fc
