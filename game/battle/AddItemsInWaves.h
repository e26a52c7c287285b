#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace fc {

class FirstPersonController;
class Text;

// A supply crate out on the field: shooting it (any bullet, an enemy's too)
// grants the soldier missiles or health kits, and it disappears.
class AddItemsInWaves : public Behaviour {
public:
    Ref<FirstPersonController> fps;
    Ref<Text> text;
    int missileQuantity = 1;
    int healthKitQuantity = 1;
    bool addMissiles = false;  // wins over addHealthKits
    bool addHealthKits = false;

    void Start() override;
    void OnCollisionEnter(const Collision& collision) override;
};

}  // namespace fc
