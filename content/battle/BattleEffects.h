#pragma once

#include "engine/math/Color.h"

namespace fc {

class GameObject;
class ParticleSystem;
class Scene;

// Particle effects the battle's guns share, built onto an object.
struct BattleEffects {
    // A short additive flash at a muzzle, played on every shot.
    static ParticleSystem* MuzzleFlash(GameObject* at, float size);
    // A brass case thrown out on every shot.
    static ParticleSystem* Shells(GameObject* at);
};

}  // namespace fc
