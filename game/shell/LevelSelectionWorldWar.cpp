/*
 * Offers the battle levels and starts the chosen one. Start opens the cards of completed battles,
 * and LevelSelect keeps the number in the static LevelNo, swaps the panels and asks for ads.
 * Positions and level numbers are the same here, so one index serves the cards, the save keys and
 * LevelNo.
 */
#include "game/shell/LevelSelectionWorldWar.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Screen.h"
#include "game/ads/CallAds.h"
#include "game/common/SaveKeys.h"
#include "game/shell/LevelSelection.h"

#include <string>

namespace fc {

LevelSelectionWorldWar::LevelSelectionWorldWar() {
    RegisterMethod("LevelSelect", &LevelSelectionWorldWar::LevelSelect);
    RegisterMethod("UnlockLevels", &LevelSelectionWorldWar::UnlockLevels);
}

void LevelSelectionWorldWar::Start() {
    Time::timeScale = 1.0f;
    Application::SetTargetFrameRate(0);
    Screen::SetSleepTimeout(SleepTimeout::NeverSleep);
    UnlockLevels();
}

void LevelSelectionWorldWar::LevelSelect(int No) {
    // UnLockbtn sets the range: with 5 elements, 0 to 4 are accepted. The check comes before
    // LevelNo is written, so a refused number leaves the earlier choice and the panels untouched.
    if (No < 0 || No >= static_cast<int>(UnLockbtn.size())) {
        Log::Warning("LevelSelectionWorldWar: no battle level " + std::to_string(No) + " on this panel (it offers " +
                     std::to_string(UnLockbtn.size()) + ")");
        return;
    }
    LevelNo = No;
    if (LevelPanel) LevelPanel->SetActive(false);
    if (LoadingPanel) LoadingPanel->SetActive(true);
    if (CallAds* ads = CallAds::instance) {
        ads->Int_foure();
        ads->showAdMobRectangleBannerBottomLeft();
    }
}

void LevelSelectionWorldWar::UnlockLevels() {
    for (int i = 0; i < static_cast<int>(UnLockbtn.size()); ++i) {
        if (PlayerPrefs::GetInt(SaveKeys::Composed(SaveKeys::WorldWarLevels, i)) != 1) continue;
        LevelSelection::UnlockElement(UnLockbtn, Lockbtn, i);
    }
}

}  // namespace fc
