#pragma once

namespace fc {

class Scene;

// The TestTrack with time rewind (docs/SCENES.md, "RewindTrack"): the truck
// with exhaust and dust, the trailer, the loose cones tracked, and the
// rewind's button, slider, sound and tint in the driving HUD, wired by
// AddRewindToDrivingHud as a level does. Hitching or unhitching the trailer
// forgets the history.
void BuildRewindTrackScene(Scene& scene);

}  // namespace fc
