#pragma once

namespace fc {

class Scene;

// The main menu: the 3D backdrop, the onboarding panels (privacy, profile),
// the main panel with settings and the mode choice, both level selections
// and their loading panels, the shop, wheel and reward-coin panels and the
// transition overlays. Object names are listed in docs/SCENES.md.
void BuildMainMenuScene(Scene& scene);

}  // namespace fc
