/*
 * Advances the campaign through a fixed level order, keeping the in-memory position, the stored
 * position and the level number to play in step.
 */
#include "game/shell/CampaignProgress.h"

#include "engine/core/SceneManager.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/common/SaveKeys.h"
#include "game/shell/LevelSelection.h"

#include <algorithm>

namespace fc {
namespace {

int LastPosition() { return LevelSelection::levelCount() - 1; }

}  // namespace

void CampaignProgress::StorePosition(int position) {
    // A stored value outside the order is pulled into range before the comparison, so a saved 9
    // counts as 4 and cannot stay the maximum.
    const int saved = std::clamp(PlayerPrefs::GetInt(SaveKeys::CurrentLevelIndex, 0), 0, LastPosition());
    PlayerPrefs::SetInt(SaveKeys::CurrentLevelIndex, std::max(saved, position));
}

void CampaignProgress::CompleteLevel() {
    LevelSelection::currentLevelIndex = std::clamp(LevelSelection::currentLevelIndex + 1, 0, LastPosition());
    StorePosition(LevelSelection::currentLevelIndex);
    PlayerPrefs::SetInt(SaveKeys::Composed(SaveKeys::UnlockLevel, LevelSelection::LevelNo), 1);
}

bool CampaignProgress::AdvanceToNextLevel() {
    const int played = LevelSelection::PositionOf(LevelSelection::LevelNo);
    // Counts from the level played, since CompleteLevel may already have moved currentLevelIndex.
    // Level 2 sits at position 1: completing it can set the index to 2, and next is still 2, not
    // 3. The index serves only when LevelNo is not in the order.
    const int next = played >= 0 ? played + 1 : LevelSelection::currentLevelIndex + 1;
    if (next < 0 || next > LastPosition()) return false;
    LevelSelection::currentLevelIndex = next;
    StorePosition(next);
    LevelSelection::LevelNo = LevelSelection::levelOrder[static_cast<std::size_t>(next)];
    return true;
}

void CampaignProgress::LoadNextLevel() {
    if (AdvanceToNextLevel()) {
        SceneManager::ReloadActive();
    } else {
        SceneManager::LoadScene("MainMenu");
    }
}

void CampaignProgress::Restart() { SceneManager::ReloadActive(); }

}  // namespace fc
