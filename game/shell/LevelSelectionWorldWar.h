#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <vector>

namespace fc {

class GameObject;

// The battle level selection panel. Battles are played in number order; a
// button passes its level number, which `LevelNo` keeps for the battle scene.
class LevelSelectionWorldWar : public Behaviour {
public:
    static inline int LevelNo = 0;  // indexes the battle manager's level list

    // ---- scene-configured, one element per battle level ----
    // Element i is unlocked when battle level i has been completed; the list
    // length is the number of levels the panel offers (docs/SCENES.md).
    std::vector<Ref<GameObject>> Lockbtn;
    std::vector<Ref<GameObject>> UnLockbtn;  // each with a Button
    Ref<GameObject> LevelPanel;
    Ref<GameObject> LoadingPanel;

    LevelSelectionWorldWar();

    void Start() override;

    // Stores the level and switches to the loading panel at once. A level the
    // panel does not offer is logged and ignored.
    void LevelSelect(int No);
    void UnlockLevels();
};

}  // namespace fc
