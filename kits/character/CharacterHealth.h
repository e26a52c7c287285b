#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

namespace fc {

// The third-person kit's health: hit points taken by TakeDamage (never below
// 0), `onDamaged` with the amount actually taken, and `onDeath` once when they
// reach 0. Revive refills and allows another death.
class CharacterHealth : public Behaviour {
public:
    float maxHealth = 100.0f;

    Event<float> onDamaged;
    Event<> onDeath;

    float health() const { return current; }
    bool isDead() const { return dead; }
    void TakeDamage(float amount);
    void Heal(float amount);
    // Adds hit points past `maxHealth` (a fight's reward for a kill); what a
    // health bar shows of it is its own business.
    void AddUncapped(float amount);
    void Revive();

    void Awake() override;

private:
    float current = 100.0f;
    bool dead = false;
};

}  // namespace fc
