#pragma once

namespace fc {

class Scene;

// A tiny scene for testing the script driver: a lamp that switches every
// second of game time, a hidden panel, a counter saved to the prefs, and a
// second scene to move to. Registered by the frontline executable as
// "DriverTest" and "DriverTestNext" after the game's own scenes.
void BuildDriverTestScene(Scene& scene);
void BuildDriverTestNextScene(Scene& scene);
void RegisterDriverTestScenes();

}  // namespace fc
