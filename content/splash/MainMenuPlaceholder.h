#pragma once

namespace fc {

class Scene;

// A "MainMenu" scene with the game's title only, for the splash to hand
// over to until the real main menu is built.
void BuildMainMenuPlaceholderScene(Scene& scene);

}  // namespace fc
