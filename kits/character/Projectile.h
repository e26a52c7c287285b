#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace fc {

class GameObject;
class ProjectilePool;
class Rigidbody;

// One physical projectile of a ProjectilePool, tagged "Bullet": a small fast
// sphere on continuous collision. The first thing it hits that is not its
// shooter takes `damage` (a CharacterHealth at or above the collider), and
// the projectile goes back to its pool; so it does after `lifetime` seconds.
// Back in the pool it stays in the physics world, asleep at its parking
// place far below the pool, so firing it again rebuilds nothing.
class Projectile : public Behaviour {
public:
    float damage = 0.0f;
    float lifetime = 3.0f;

    void Launch(const Vector3& position, const Vector3& velocity, float damageAmount, GameObject* shooter);
    GameObject* shooter() const { return firedBy.get(); }
    bool flying() const { return inFlight; }

    void OnCollisionEnter(const Collision& collision) override;
    void Update() override;

private:
    friend class ProjectilePool;
    void Retire();
    void Park();

    Ref<ProjectilePool> pool;
    Ref<GameObject> firedBy;
    float age = 0.0f;
    bool inFlight = false;
    Vector3 parking;
};

}  // namespace fc
