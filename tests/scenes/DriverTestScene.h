#pragma once

namespace fc {

class Scene;

// A tiny scene for testing the script driver: a lamp that switches every
// second of game time, a hidden panel, a counter saved to the prefs, and a
// second scene to move to. Registered as "DriverTest" and "DriverTestNext"
// after the game's own scenes by frontline_test_scenes, the test build of the
// executable (tests/scenes/DriverTestMain.cpp); the shipping game has neither.
void BuildDriverTestScene(Scene& scene);
void BuildDriverTestNextScene(Scene& scene);
void RegisterDriverTestScenes();

}  // namespace fc
