#pragma once

namespace fc {

class Scene;

// The tug-of-war field ("TugOfWar", reached from the menu's mode panel): two
// teams of four soldiers on one rope, the flag at its middle, a finish line
// on each side, the pull slider, the crowd and the referee's panels. Object
// names are in docs/SCENES.md.
void BuildTugOfWarScene(Scene& scene);

}  // namespace fc
