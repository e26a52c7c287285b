/*
 * Loads interstitials through the shared LoadAs path, which hands back the ad cast to
 * InterstitialAd.
 */
#include "services/ads/InterstitialAd.h"

namespace fc {

void InterstitialAd::Load(const std::string& unitId, const AdRequest& request, LoadCallback onLoaded) {
    LoadAs<InterstitialAd>(AdKind::Interstitial, unitId, request, std::move(onLoaded));
}

}  // namespace fc
