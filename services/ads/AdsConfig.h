#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace fc {

// The ad set-up of the game, read from config/ads.json: the unit ids the
// facade requests, its switches, and how the simulated service behaves in the
// window. Keys are the facade's field names. Empty ids mean "use the
// service's published test id".
struct AdsConfig {
    std::string interstitialAdID;
    std::string RewardeInterstitialAdID;
    std::string rewardedVideoID;
    std::string appOpenAdID;
    std::vector<std::string> admobBannerIds;
    // Added to every rewarded-interstitial request.
    std::string rewardedInterstitialKeyword = "army action game";

    bool ShowTestAds = false;
    bool showLoadingAdsPanel = false;
    bool stopShowingAds = false;
    bool wantToShowRewardedInterstitialAd = true;
    bool wantToShowVideoAd = true;
    bool showAppOpenAd = true;

    struct Simulated {
        float fillDelaySeconds = 1.0f;  // 0..10
        float fillRate = 1.0f;          // 0..1
        std::uint32_t seed = 1;
        float countdownSeconds = 5.0f;  // 1..60
    } simulated;

    // Reads the text of ads.json. Malformed text logs one error and gives the
    // defaults (every id empty, so the test ids are used); a key of the wrong
    // type or range logs a warning and keeps its default.
    static AdsConfig Parse(std::string_view json, std::string_view sourceName);
    // A missing or unreadable file logs and gives the defaults.
    static AdsConfig LoadFile(const std::filesystem::path& path);
    // config/ads.json next to the executable, else in the source tree.
    static std::filesystem::path DefaultPath();
    static AdsConfig LoadDefault() { return LoadFile(DefaultPath()); }
};

}  // namespace fc
