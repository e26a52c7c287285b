#pragma once

namespace fc {

// How battle progress moves, for the battle manager's complete and next
// flows. Battles are played in number order; LevelSelectionWorldWar::LevelNo
// is the level being played.
class BattleProgress {
public:
    // Stores "WorldWarLevels" + LevelNo = 1.
    static void CompleteLevel();
    // The next level of a list of `levelCount`: true and LevelNo one higher,
    // or false after the last level (and for a level number outside the
    // list, which is logged).
    static bool AdvanceToNextLevel(int levelCount);
    // AdvanceToNextLevel, then reloads the battle scene, or loads "MainMenu".
    static void LoadNextLevel(int levelCount);
};

}  // namespace fc
