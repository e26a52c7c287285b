#pragma once

#include "services/ads/FullScreenAd.h"

namespace fc {

// A full-screen ad shown at a natural break.
class InterstitialAd final : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<InterstitialAd>, const std::optional<AdError>&)>;

    // Exactly one of ad and error is set when onLoaded runs (worker thread).
    static void Load(const std::string& unitId, const AdRequest& request, LoadCallback onLoaded);

    using FullScreenAd::FullScreenAd;

    void Show() { ShowWith({}); }
};

}  // namespace fc
