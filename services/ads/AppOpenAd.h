#pragma once

#include "services/ads/FullScreenAd.h"

namespace fc {

// A full-screen ad shown when the player comes back to the game.
class AppOpenAd final : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd>, const std::optional<AdError>&)>;

    static void Load(const std::string& unitId, const AdRequest& request, LoadCallback onLoaded);

    using FullScreenAd::FullScreenAd;

    void Show() { ShowWith({}); }
};

}  // namespace fc
