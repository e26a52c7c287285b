#pragma once

#include "engine/math/Color.h"

namespace fc {

class GameObject;
class Scene;

// A light four-by-four, ground at the root's origin, facing +Z, with a
// machine gun on a post in the back. Children (BattleModelNames): "Body";
// "Seat0" (driver) and "Seat1" (passenger), where a soldier's root sits;
// "Seat2", the gunner's standing spot behind the gun; "Drop0".."Drop3"
// beside it; "Turret" (the gun, free to aim) > "GunMount0"; "EngineAudio",
// "EffectsAudio", "DeathBlast". One hit box on the root.
struct JeepDef {
    Color bodyColor{0.32f, 0.34f, 0.25f, 1.0f};
    Color darkColor{0.12f, 0.12f, 0.11f, 1.0f};
    Color tyreColor{0.07f, 0.07f, 0.07f, 1.0f};
    Color glassColor{0.30f, 0.38f, 0.44f, 1.0f};
    float scale = 1.0f;
    bool colliders = true;
    bool engineRunning = true;
};
GameObject* MakeJeep(Scene& scene, const JeepDef& def = {}, GameObject* parent = nullptr);

}  // namespace fc
