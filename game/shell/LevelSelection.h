#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <array>
#include <vector>

namespace fc {

class GameObject;

// The campaign's level selection panel. The campaign plays its five levels
// in the fixed order `levelOrder`; a button passes its position in that
// order, and the chosen level number is kept in `LevelNo` for the campaign
// scene, which survives the scene change.
class LevelSelection : public Behaviour {
public:
    // ---- shared with the campaign scene for the whole run ----
    static inline int LevelNo = 0;  // the campaign level number to play
    static constexpr std::array<int, 5> levelOrder = {0, 2, 1, 4, 3};  // position -> level number
    static inline int currentLevelIndex = 0;  // the saved progress position
    static constexpr int levelCount() { return static_cast<int>(levelOrder.size()); }
    // The position of a level number in the order, or -1.
    static int PositionOf(int levelNumber);

    // ---- scene-configured, one element per position ----
    // Element i is unlocked when the level at position i has been completed.
    // The scene decides what element i is (docs/SCENES.md); an empty element
    // is skipped.
    std::vector<Ref<GameObject>> Lockbtn;
    std::vector<Ref<GameObject>> UnLockbtn;  // each with a Button
    std::vector<Ref<GameObject>> selectImages;
    Ref<GameObject> LevelPanel;
    Ref<GameObject> LoadingPanel;
    // The play button. It shows from the start with the saved position's
    // card highlighted: pressing it without choosing plays that level.
    Ref<GameObject> selectBton;

    LevelSelection();

    void Start() override;

    // `No` is a position: preselects its level and shows the play button.
    void LevelSelect(int No);
    void SelectBtonFn();
    Routine Wait();
    void UnlockLevels();

    // Makes element `index` of `buttons` interactable and hides element
    // `index` of `locks`; shared with the battle selection.
    static void UnlockElement(const std::vector<Ref<GameObject>>& buttons, const std::vector<Ref<GameObject>>& locks,
                              int index);

private:
    // Highlights position `No` alone and shows the play button.
    void ShowChoice(int No);
};

}  // namespace fc
