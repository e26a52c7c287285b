#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace fc {

class Text;

// The soldier's missile launcher, present from level 2 on. It keeps the
// missile stock, saved across levels under "TotalMissiles" (3 on a first
// run), and shows it on the HUD's missile slot. Target scanning, lock-on and
// launching belong to the launcher's own flight code, which joins this
// class with the missiles.
class MissileManager : public Behaviour {
public:
    // ---- scene-configured ----
    Ref<Text> missileCountText;

    // ---- run time ----
    int missiles = 0;

    MissileManager();

    void Awake() override;

    // Adds to the stock and to the saved key (starting from its default when
    // the key is absent); the HUD count follows.
    void AddMissiles(int amount);
    int Missiles() const { return missiles; }
    void UpdateText();

    static int StoredMissiles();
};

}  // namespace fc
