/*
 * Lets the player choose a campaign level and hands its number to the campaign scene through the
 * static LevelNo. Start restores the saved position, preselects its level and opens the cards of
 * completed ones. LevelSelect changes the choice, and SelectBtonFn starts the Wait routine that
 * swaps this panel for the loading panel. Buttons and card lists work in positions, while LevelNo
 * and the unlock keys use level numbers, with levelOrder translating between them.
 */
#include "game/shell/LevelSelection.h"

#include "engine/core/GameObject.h"
#include "engine/core/GetWaitDelay.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "game/ads/CallAds.h"
#include "game/common/ObjectLists.h"
#include "game/common/SaveKeys.h"

#include <algorithm>
#include <string>

namespace fc {

// A linear search that inverts levelOrder: level 4 is found at position 3, and level 7 gives -1.
int LevelSelection::PositionOf(int levelNumber) {
    for (int i = 0; i < levelCount(); ++i) {
        if (levelOrder[static_cast<std::size_t>(i)] == levelNumber) return i;
    }
    return -1;
}

LevelSelection::LevelSelection() {
    RegisterMethod("LevelSelect", &LevelSelection::LevelSelect);
    RegisterMethod("SelectBtonFn", &LevelSelection::SelectBtonFn);
    RegisterMethod("UnlockLevels", &LevelSelection::UnlockLevels);
}

void LevelSelection::Start() {
    Time::timeScale = 1.0f;
    Application::SetTargetFrameRate(60);
    Screen::SetSleepTimeout(SleepTimeout::NeverSleep);

    const int saved = PlayerPrefs::GetInt(SaveKeys::CurrentLevelIndex, 0);
    // The position indexes levelOrder below, so a saved 8 becomes 4 and a negative value becomes
    // 0. The stored value itself is left as it is.
    currentLevelIndex = std::clamp(saved, 0, levelCount() - 1);
    if (currentLevelIndex != saved) {
        Log::Warning("LevelSelection: saved position " + std::to_string(saved) + " is outside the order; using " +
                     std::to_string(currentLevelIndex));
    }
    LevelNo = levelOrder[static_cast<std::size_t>(currentLevelIndex)];
    ShowChoice(currentLevelIndex);
    UnlockLevels();
}

void LevelSelection::LevelSelect(int No) {
    if (No < 0 || No >= levelCount()) {
        Log::Warning("LevelSelection: no campaign position " + std::to_string(No));
        return;
    }
    LevelNo = levelOrder[static_cast<std::size_t>(No)];
    ShowChoice(No);
}

void LevelSelection::ShowChoice(int No) {
    // All highlights go off before one goes on, which keeps a single card marked whatever was
    // chosen before.
    ObjectLists::SetAllActive(selectImages, false);
    if (selectBton) selectBton->SetActive(true);
    if (GameObject* image = ObjectLists::At(selectImages, No)) image->SetActive(true);
}

void LevelSelection::SelectBtonFn() { StartCoroutine("Wait", Wait()); }

Routine LevelSelection::Wait() {
    // The ads are requested half a second after the press and the panels switch another half
    // second later, about one second in total.
    co_await GetWaitDelay::GetWait(0.5f);
    if (CallAds* ads = CallAds::instance) {
        ads->Int_Twenteone();
        ads->showAdMobRectangleBannerBottomLeft();
    }
    co_await GetWaitDelay::GetWait(0.5f);
    // The panel may be this component's own object: switching it off ends
    // the routine once it returns, after the loading panel is on.
    if (LevelPanel) LevelPanel->SetActive(false);
    if (LoadingPanel) LoadingPanel->SetActive(true);
}

void LevelSelection::UnlockLevels() {
    for (int i = 0; i < levelCount(); ++i) {
        const int level = levelOrder[static_cast<std::size_t>(i)];
        // The key carries the level number but the card lists take the position: a stored 1 for
        // level 4 opens element 3. Other values leave the card as the scene set it; nothing is
        // locked again here.
        if (PlayerPrefs::GetInt(SaveKeys::Composed(SaveKeys::UnlockLevel, level)) != 1) continue;
        UnlockElement(UnLockbtn, Lockbtn, i);
    }
}

void LevelSelection::UnlockElement(const std::vector<Ref<GameObject>>& buttons,
                                   const std::vector<Ref<GameObject>>& locks, int index) {
    if (GameObject* go = ObjectLists::At(buttons, index)) {
        if (Button* button = go->GetComponent<Button>()) button->SetInteractable(true);
    }
    if (GameObject* lock = ObjectLists::At(locks, index)) lock->SetActive(false);
}

}  // namespace fc
