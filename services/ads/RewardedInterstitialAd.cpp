/*
 * Requests a rewarded interstitial through LoadAs; an empty onLoaded is accepted, and the result
 * is then dropped.
 */
#include "services/ads/RewardedInterstitialAd.h"

namespace fc {

void RewardedInterstitialAd::Load(const std::string& unitId, const AdRequest& request, LoadCallback onLoaded) {
    LoadAs<RewardedInterstitialAd>(AdKind::RewardedInterstitial, unitId, request, std::move(onLoaded));
}

}  // namespace fc
