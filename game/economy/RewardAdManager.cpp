/*
 * Pays coins for watching a set number of rewarded ads, with one button and one settings entry per
 * index. A click asks the ad layer for an ad; its callback reaches OnAdWatched, which locks the
 * buttons, stores the new count and, at the target, pays and resets it. Counts live in PlayerPrefs
 * under each reward's id, while showingCompleted is kept in memory only and holds the completed
 * label for a while after the reset. Start must size that list and add the listeners before
 * OnEnable does any work.
 */
#include "game/economy/RewardAdManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/GetWaitDelay.h"
#include "engine/platform/Format.h"
#include "engine/platform/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ads/CallAds.h"
#include "game/common/Cash.h"
#include "game/common/SaveKeys.h"

namespace fc {

namespace {
constexpr std::string_view unlockRoutine = "EnableAllButtonsAfterDelay";
}  // namespace

void RewardAdManager::Start() {
    showingCompleted.assign(rewardButtons.size(), false);
    // The index is what ties a button to its settings, its flag and its listener, so the lists
    // must keep the same order.
    for (std::size_t i = 0; i < rewardButtons.size(); ++i) {
        const int index = static_cast<int>(i);
        if (Button* button = rewardButtons[i].get()) {
            Ref<RewardAdManager> self(this);
            button->onClick.AddListener([self, index] {
                if (self) self->OnRewardButtonClicked(index);
            });
        }
        UpdateButtonUI(index);
    }
    listenersAdded = true;
}

void RewardAdManager::OnEnable() {
    if (!listenersAdded) return;  // Start does the first refresh
    // A panel hidden during the lock or the completed label may have lost the routine that would
    // undo them, so both are put back here.
    showingCompleted.assign(rewardButtons.size(), false);
    SetAllInteractable(true);
    for (std::size_t i = 0; i < rewardButtons.size(); ++i) UpdateButtonUI(static_cast<int>(i));
}

// Gives null, with a warning, for a button that has no settings entry; callers must check for it.
const RewardButtonData* RewardAdManager::ConfigAt(int index) const {
    if (index < 0 || index >= static_cast<int>(rewardConfigs.size())) {
        Log::Warning("RewardAdManager on '" + gameObject()->name() + "': no reward settings for button " +
                     std::to_string(index));
        return nullptr;
    }
    return &rewardConfigs[static_cast<std::size_t>(index)];
}

bool RewardAdManager::IsShowingCompleted(int index) const {
    return index >= 0 && index < static_cast<int>(showingCompleted.size()) &&
           showingCompleted[static_cast<std::size_t>(index)];
}

void RewardAdManager::OnRewardButtonClicked(int index) {
    const RewardButtonData* config = ConfigAt(index);
    if (!config) return;
    const int watched = GetWatchedAds(config->id);
    // The flag is tested as well because the stored count is already back at 0 while the completed
    // label shows.
    if (watched >= config->adsRequired || IsShowingCompleted(index)) return;
    Ref<RewardAdManager> self(this);
    ShowAd([self, index, watched] {
        if (self) self->OnAdWatched(index, watched);
    });
}

void RewardAdManager::OnAdWatched(int index, int watchedAtClick) {
    const RewardButtonData* config = ConfigAt(index);
    if (!config) return;
    // Builds on the count read at the click and does not reread the store. With 3 ads required and
    // 2 watched at the click, this makes 3 and completes the reward.
    const int watched = watchedAtClick + 1;
    const bool completed = watched >= config->adsRequired;
    DisableAllButtonsTemporarily();
    {
        // The count, and at the target the payment and the count's reset,
        // land together: a quit in between can neither pay twice nor leave
        // the button stuck at its target without the coins.
        PlayerPrefs::Transaction claim;
        SaveWatchedAds(config->id, watched);
        if (completed) {
            GiveCoins(config->coinsReward);
            // Removing the key makes the next read give 0, so the reward can be earned again.
            ResetWatchedAds(config->id);
        }
    }
    PlayerPrefs::Save();
    Log::Info(Format("Watched ad {0}/{1} for {2}", watched, config->adsRequired, config->id));
    if (!completed) {
        UpdateButtonUI(index);
        return;
    }
    // Started after the reset, so the label depends on the flag this routine sets and not on the
    // count.
    StartCoroutine("HandleRewardCompleted", HandleRewardCompleted(index));
}

void RewardAdManager::ShowAd(Action onComplete) {
    // Without the ad layer onComplete is not called, so nothing is counted or paid.
    if (!CallAds::instance) {
        Log::Warning("RewardAdManager: no placement layer; no rewarded ad can be shown");
        return;
    }
    CallAds::instance->ShowAdmobRewardedVideoAd(
        [onComplete = std::move(onComplete)] {
            Log::Info("Ad Completed!");
            if (onComplete) onComplete();
        },
        Ref<Object>(this));
}

void RewardAdManager::GiveCoins(int amount) {
    Cash::Add(amount);
    PlayerPrefs::Save();
}

int RewardAdManager::GetWatchedAds(std::string_view id) {
    // The key depends on the id alone, so two buttons with the same id share one count.
    return PlayerPrefs::GetInt(SaveKeys::Composed(SaveKeyPrefix, id), 0);
}

void RewardAdManager::SaveWatchedAds(std::string_view id, int count) {
    PlayerPrefs::SetInt(SaveKeys::Composed(SaveKeyPrefix, id), count);
    PlayerPrefs::Save();
}

void RewardAdManager::ResetWatchedAds(std::string_view id) {
    PlayerPrefs::DeleteKey(SaveKeys::Composed(SaveKeyPrefix, id));
}

std::string RewardAdManager::LabelFor(int watched, int required, bool completed) {
    // The flag comes first because the count behind it has been reset and would read as 0 watched.
    // A reward that requires 0 ads also shows as completed, and its clicks are ignored.
    if (completed || watched >= required) return "Ads Completed";
    return Format("Ads to Watch {0}/{1}", watched, required);
}

void RewardAdManager::UpdateButtonUI(int index) {
    if (index < 0 || index >= static_cast<int>(rewardButtons.size())) return;
    const RewardButtonData* config = ConfigAt(index);
    Button* button = rewardButtons[static_cast<std::size_t>(index)].get();
    if (!config || !button) return;
    if (Text* label = button->GetComponentInChildren<Text>(true)) {
        label->SetText(LabelFor(GetWatchedAds(config->id), config->adsRequired, IsShowingCompleted(index)));
    }
}

void RewardAdManager::SetAllInteractable(bool interactable) {
    for (const Ref<Button>& button : rewardButtons) {
        if (button) button->SetInteractable(interactable);
    }
}

void RewardAdManager::DisableAllButtonsTemporarily() {
    SetAllInteractable(false);
    // The lock lasts 3 s from the latest counted ad.
    StopCoroutine(unlockRoutine);
    StartCoroutine(unlockRoutine, EnableAllButtonsAfterDelay(lockSeconds));
}

Routine RewardAdManager::EnableAllButtonsAfterDelay(float delay) {
    co_await GetWaitDelay::GetWait(delay);
    // Labels are refreshed before the buttons can be pressed again.
    for (std::size_t i = 0; i < rewardButtons.size(); ++i) UpdateButtonUI(static_cast<int>(i));
    SetAllInteractable(true);
}

Routine RewardAdManager::HandleRewardCompleted(int index) {
    if (index >= 0 && index < static_cast<int>(showingCompleted.size())) {
        showingCompleted[static_cast<std::size_t>(index)] = true;
    }
    UpdateButtonUI(index);
    co_await GetWaitDelay::GetWait(completedSeconds);
    // The range is checked again after the wait, since OnEnable may have rebuilt the list
    // meanwhile.
    if (index >= 0 && index < static_cast<int>(showingCompleted.size())) {
        showingCompleted[static_cast<std::size_t>(index)] = false;
    }
    // With the flag cleared, the label goes back to the stored count, such as 0/3 after a reset.
    UpdateButtonUI(index);
}

}  // namespace fc
