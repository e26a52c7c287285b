#pragma once

#include "services/ads/FullScreenAd.h"

namespace fc {

// A full-screen ad the player chooses to watch for a reward.
class RewardedAd final : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<RewardedAd>, const std::optional<AdError>&)>;

    static void Load(const std::string& unitId, const AdRequest& request, LoadCallback onLoaded);

    using FullScreenAd::FullScreenAd;

    // onReward runs (worker thread) only when the player has watched it through.
    void Show(std::function<void(const Reward&)> onReward) { ShowWith(std::move(onReward)); }
};

}  // namespace fc
