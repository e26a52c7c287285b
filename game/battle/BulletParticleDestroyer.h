#pragma once

#include "engine/core/Behaviour.h"

namespace fc {

// Removes an impact effect `lifeTime` seconds after it appears: each time
// its object is switched on it schedules "DestroyParticle", which destroys
// the object (or parks it, when it came from a pool).
class BulletParticleDestroyer : public Behaviour {
public:
    float lifeTime = 4.0f;

    BulletParticleDestroyer();

    void OnEnable() override;
    void DestroyParticle();
};

}  // namespace fc
