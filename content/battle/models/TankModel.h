#pragma once

#include "engine/math/Color.h"

namespace fc {

class GameObject;
class Scene;

// A battle tank, ground at the root's origin, facing +Z (6.3 m long with
// the barrel 5.6 m out front). Children (BattleModelNames): "Body" (the
// upper hull), "Turret" (yaws on the hull) > "Gun" (pitches in the turret) >
// "Barrel" and "Muzzle"; "EngineAudio", "EffectsAudio", "DeathBlast".
// Hit boxes on the root (hull) and on "Turret".
struct TankDef {
    Color hullColor{0.31f, 0.33f, 0.27f, 1.0f};
    Color trackColor{0.11f, 0.10f, 0.09f, 1.0f};
    Color wheelColor{0.20f, 0.20f, 0.18f, 1.0f};
    Color markColor{0.82f, 0.80f, 0.72f, 1.0f};
    float scale = 1.0f;
    bool colliders = true;
    bool engineRunning = true;  // the engine loop plays as soon as the tank is active
};
GameObject* MakeTank(Scene& scene, const TankDef& def = {}, GameObject* parent = nullptr);

}  // namespace fc
