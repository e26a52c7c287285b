#pragma once

namespace fc {

// How campaign progress moves, for the campaign controller's complete, next
// and restart flows. Progress is the position in LevelSelection::levelOrder
// kept in LevelSelection::currentLevelIndex and "CurrentLevelIndex".
//
// Every completion advances the position by one, so replaying an earlier
// level still moves the saved position ahead. The saved position never moves
// back: replaying an earlier level and going on from it plays the levels
// after it, while "CurrentLevelIndex" keeps the furthest position reached.
class CampaignProgress {
public:
    // The level LevelSelection::LevelNo is done: the position advances (up to
    // the last one), "UnlockLevel" + LevelNo is stored.
    static void CompleteLevel();
    // Moves LevelNo and the position to the level after the one played.
    // False when that was the last position (nothing changes then).
    static bool AdvanceToNextLevel();
    // AdvanceToNextLevel, then reloads the campaign scene for it, or loads
    // "MainMenu" after the last position.
    static void LoadNextLevel();
    // Plays LevelNo again.
    static void Restart();

private:
    // The furthest of the saved position and `position`, stored.
    static void StorePosition(int position);
};

}  // namespace fc
