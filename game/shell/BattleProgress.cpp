/*
 * Records finished battle levels and picks the level after the current one. LoadNextLevel reloads
 * the active scene when AdvanceToNextLevel has raised the shared LevelNo; on false it loads the
 * menu.
 */
#include "game/shell/BattleProgress.h"

#include "engine/core/SceneManager.h"
#include "engine/platform/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/common/SaveKeys.h"
#include "game/shell/LevelSelectionWorldWar.h"

#include <string>

namespace fc {

void BattleProgress::CompleteLevel() {
    PlayerPrefs::SetInt(SaveKeys::Composed(SaveKeys::WorldWarLevels, LevelSelectionWorldWar::LevelNo), 1);
}

bool BattleProgress::AdvanceToNextLevel(int levelCount) {
    int& level = LevelSelectionWorldWar::LevelNo;
    if (level < 0 || level >= levelCount) {
        Log::Warning("BattleProgress: level " + std::to_string(level) + " is outside the list of " +
                     std::to_string(levelCount) + "; back to the menu");
        return false;
    }
    // The last index ends the list without a warning: with a levelCount of 5, level 3 becomes 4,
    // while level 4 returns false and LevelNo stays 4.
    if (level >= levelCount - 1) return false;
    ++level;
    return true;
}

void BattleProgress::LoadNextLevel(int levelCount) {
    if (AdvanceToNextLevel(levelCount)) {
        SceneManager::ReloadActive();
    } else {
        SceneManager::LoadScene("MainMenu");
    }
}

}  // namespace fc
