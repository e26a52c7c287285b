#pragma once

namespace fc {

class Scene;

// The bomb squad's drill ("BombDrill", --scene BombDrill): the bomb of the
// campaign's last level (BuildBombRig) at the door of a training bank, two
// friends standing by, the code on the intel note; defuse it or watch the
// bank go, then try again or go back to the menu. Names in docs/SCENES.md.
void BuildBombDrillScene(Scene& scene);

}  // namespace fc
