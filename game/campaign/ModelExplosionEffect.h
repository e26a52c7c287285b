#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace fc {

class Rigidbody;

// A piece of a model that flies off when it first appears (a wrecked gate,
// a blown crate): once, before its first frame, its body turns dynamic and
// takes an explosion impulse at its own position; then the component is done.
class ModelExplosionEffect : public Behaviour {
public:
    static constexpr float force = 50.0f;
    static constexpr float radius = 3.0f;
    static constexpr float upwardsModifier = 0.5f;

    Ref<Rigidbody> rb;

    void Start() override;
    void ExplosionEffect();
};

}  // namespace fc
