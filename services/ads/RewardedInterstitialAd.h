#pragma once

#include "services/ads/FullScreenAd.h"

namespace fc {

// A rewarded ad shown at a break without the player asking for it first.
class RewardedInterstitialAd final : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<RewardedInterstitialAd>, const std::optional<AdError>&)>;

    static void Load(const std::string& unitId, const AdRequest& request, LoadCallback onLoaded);

    using FullScreenAd::FullScreenAd;

    void Show(std::function<void(const Reward&)> onReward) { ShowWith(std::move(onReward)); }
};

}  // namespace fc
