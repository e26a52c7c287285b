#pragma once

namespace fc {

class Scene;
struct TestTrackLevel;

// The vehicle and on-foot test ground (docs/SCENES.md, "TestTrack"), from
// content/testtrack/testtrack.json: a loop road over a hill, a gate on a
// tween, a parked trailer to hitch, a ring, loose cones, a day running by in
// a minute; the truck driven from its HUD or the keys, the soldier on foot.
// A refused level file is logged (file and field) and the track is built from
// the defaults, without its road and cones.
void BuildTestTrackScene(Scene& scene);
// The same from a level already read (tests, the benchmark).
void BuildTestTrackScene(Scene& scene, const TestTrackLevel& level);

}  // namespace fc
