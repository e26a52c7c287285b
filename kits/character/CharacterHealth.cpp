/*
 * Keeps the hit points and a dead flag that turns away damage and healing until Revive clears it.
 */
#include "kits/character/CharacterHealth.h"

#include <algorithm>
#include <cmath>

namespace fc {

void CharacterHealth::Awake() { current = maxHealth; }

void CharacterHealth::TakeDamage(float amount) {
    // Written as !(amount > 0) so that NaN is turned away along with zero and negatives.
    if (dead || !(amount > 0) || !std::isfinite(amount)) return;
    const float taken = std::min(amount, current);
    current -= taken;
    onDamaged.Invoke(taken);
    if (current <= 0.0f) {
        current = 0.0f;
        // Set before onDeath runs, so a listener that deals more damage cannot raise it twice.
        dead = true;
        onDeath.Invoke();
    }
}

void CharacterHealth::Heal(float amount) {
    if (dead || !(amount > 0) || !std::isfinite(amount)) return;
    current = std::min(maxHealth, current + amount);
}

void CharacterHealth::AddUncapped(float amount) {
    if (dead || !(amount > 0) || !std::isfinite(amount)) return;
    current += amount;
}

void CharacterHealth::Revive() {
    dead = false;
    current = maxHealth;
}

}  // namespace fc
