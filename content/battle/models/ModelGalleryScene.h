#pragma once

namespace fc {

class Scene;

// "ModelGallery": every battle model and the soldier on one sand lot: a row
// of soldiers each holding one state, one soldier touring every state, the
// tank, the helicopter, the truck and the jeep with riders, a burnt-out
// wreck, drums, and an explosion every few seconds. Right / Left arrow (or
// 1..9) move the camera between viewpoints. Stable names in docs/SCENES.md.
void BuildModelGalleryScene(Scene& scene);

}  // namespace fc
