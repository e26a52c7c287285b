#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <vector>

namespace fc {

class CharacterHealth;
class GameObject;

// The on-foot soldier's health as a row of markers: one lit per share of his
// full health, never more than all of them (a fight's kills lift the value
// past full; the row stays full).
class FightHealthBar : public Behaviour {
public:
    Ref<CharacterHealth> health;
    std::vector<Ref<GameObject>> markers;

    // The markers lit for `value` of `full`.
    static int Lit(float value, float full, int count);
    int lit() const { return shown; }

    void OnEnable() override;
    void Update() override;

private:
    void Show(int count);

    int shown = -1;
};

}  // namespace fc
