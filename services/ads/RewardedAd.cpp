/*
 * Requests a rewarded ad; kind and template type must agree, or the cast in LoadAs gives null.
 */
#include "services/ads/RewardedAd.h"

namespace fc {

void RewardedAd::Load(const std::string& unitId, const AdRequest& request, LoadCallback onLoaded) {
    LoadAs<RewardedAd>(AdKind::Rewarded, unitId, request, std::move(onLoaded));
}

}  // namespace fc
