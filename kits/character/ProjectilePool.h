#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <vector>

namespace fc {

class Projectile;

// A fixed set of projectiles made once when the pool wakes, children of the
// pool's object, each parked asleep in a row far below the pool until fired:
// no projectile is created, destroyed or taken out of the physics world while
// shooting. When all are in flight the oldest is reused.
class ProjectilePool : public Behaviour {
public:
    int size = 24;
    float radius = 0.04f;  // m
    float mass = 0.03f;    // kg
    int layer = 0;         // the projectiles' physics layer (a side's shots pass its own)

    static constexpr float parkingDepth = 5000.0f;  // m below the pool

    // The projectile to launch next (launch it at once).
    Projectile* Take();
    void Return(Projectile& projectile);
    int inFlight() const;

    void Awake() override;

private:
    std::vector<Ref<Projectile>> projectiles;
    int next = 0;
};

}  // namespace fc
