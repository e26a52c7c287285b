#pragma once

#include "engine/math/Color.h"

namespace fc {

class GameObject;
class Scene;

// An army cargo truck, ground at the root's origin, facing +Z: cab, open bed
// under canvas bows with two benches, a machine gun on a ring over the cab.
// Children (BattleModelNames): "Body" (the cab); "Seat0".."Seat5" on the
// benches (a soldier's root placed there sits facing across the bed; even
// seats on the left bench); "Drop0".."Drop5" on the ground behind and beside
// the truck, where riders step down; "Turret" (the gun, free to aim) >
// "GunMount0"; "EngineAudio", "EffectsAudio", "DeathBlast". One hit box on the root.
struct TruckDef {
    Color bodyColor{0.30f, 0.32f, 0.26f, 1.0f};
    Color darkColor{0.12f, 0.12f, 0.11f, 1.0f};
    Color tyreColor{0.07f, 0.07f, 0.07f, 1.0f};
    Color glassColor{0.28f, 0.36f, 0.42f, 1.0f};
    float scale = 1.0f;
    bool colliders = true;
    bool engineRunning = true;
};
GameObject* MakeTruck(Scene& scene, const TruckDef& def = {}, GameObject* parent = nullptr);

}  // namespace fc
