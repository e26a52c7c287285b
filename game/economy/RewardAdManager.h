#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/common/SaveKeys.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fc {

class Button;

// One coin-reward button's settings.
struct RewardButtonData {
    std::string id;       // suffix of the saved count "AdReward_" + id
    int coinsReward = 0;  // paid when the target is reached
    int adsRequired = 1;  // ads to watch for one reward
};

// Coin rewards for watching several rewarded ads. Each watched ad counts
// towards its button's target and is saved at once; at the target the coins
// are paid and the count starts again from zero, while the button reads
// "Ads Completed" for 3 s. After every counted ad all buttons are locked for
// 3 s. Nothing is counted without a completed ad.
class RewardAdManager : public Behaviour {
public:
    using Action = std::function<void()>;

    static constexpr std::string_view SaveKeyPrefix = SaveKeys::AdReward_;
    static constexpr float lockSeconds = 3.0f;
    static constexpr float completedSeconds = 3.0f;

    // ---- scene-configured: element i of each for button i ----
    std::vector<Ref<Button>> rewardButtons;
    std::vector<RewardButtonData> rewardConfigs;

    void Start() override;
    // A panel opened again after a lock or a completion that it did not see
    // end comes back usable.
    void OnEnable() override;

    void OnRewardButtonClicked(int index);
    // A rewarded ad through the placement layer; onComplete runs only once
    // the player has earned the reward.
    void ShowAd(Action onComplete);
    void GiveCoins(int amount);
    static int GetWatchedAds(std::string_view id);
    static void SaveWatchedAds(std::string_view id, int count);
    static void ResetWatchedAds(std::string_view id);
    void UpdateButtonUI(int index);
    void DisableAllButtonsTemporarily();
    Routine EnableAllButtonsAfterDelay(float delay);
    // The 3 s of "Ads Completed" on button `index` after its payment.
    Routine HandleRewardCompleted(int index);

    // "Ads to Watch 2/5" or "Ads Completed".
    static std::string LabelFor(int watched, int required, bool completed);
    bool IsShowingCompleted(int index) const;

private:
    const RewardButtonData* ConfigAt(int index) const;
    void OnAdWatched(int index, int watchedAtClick);
    void SetAllInteractable(bool interactable);

    std::vector<bool> showingCompleted;  // per button: the 3 s of "Ads Completed"
    bool listenersAdded = false;
};

}  // namespace fc
