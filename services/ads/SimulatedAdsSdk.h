#pragma once

#include "engine/core/Ref.h"
#include "engine/platform/RandomGenerator.h"
#include "services/ads/AdsSdk.h"
#include "engine/platform/WorkerThread.h"
#include "services/ads/SimulatedBannerLayer.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>

namespace fc {

class SimulatedAdOverlay;
struct AdsConfig;

// The ads service of the desktop window. Requests fill after a short delay
// with a seeded fill rate; a shown full-screen ad is a SimulatedAdOverlay
// with a countdown and a close button, and a rewarded kind pays its reward
// only when the countdown ran out before the player closed it. Banners are
// labelled boxes drawn by a SimulatedBannerLayer. Consent is never required.
//
// Show, LoadBanner and the banner calls build UI: main thread only. Results
// and events arrive on the service's worker thread.
class SimulatedAdsSdk final : public AdsSdk {
public:
    struct Settings {
        float fillDelaySeconds = 1.0f;
        float fillRate = 1.0f;
        std::uint32_t seed = 1;
        float countdownSeconds = 5.0f;
    };

    // The "simulated" part of config/ads.json.
    static Settings SettingsFrom(const AdsConfig& config);

    explicit SimulatedAdsSdk(Settings settings);
    ~SimulatedAdsSdk() override;

    const Settings& settings() const { return config; }
    // The overlay of the ad on screen, or null.
    SimulatedAdOverlay* openOverlay() const { return overlay.get(); }
    // Waits until every result due so far has been delivered (tests).
    void Flush() { worker.WaitIdle(); }

    // fill: fill rate 1; nofill: fill rate 0.
    std::string SetFill(bool fill) override;
    // Not available: here only a watched countdown earns a reward.
    std::string SetRewardGranted(bool granted) override;

    void Initialize(std::function<void(const InitializationStatus&)> onComplete) override;
    void Load(AdKind kind, const std::string& unitId, const AdRequest& request, LoadCallback onLoaded) override;
    bool CanShow(const FullScreenAd& ad) const override;
    void Show(const std::shared_ptr<FullScreenAd>& ad, std::function<void(const Reward&)> onReward) override;
    void Destroy(FullScreenAd& ad) override;
    void LoadBanner(const std::shared_ptr<BannerView>& view, const AdRequest& request) override;
    void SetBannerVisible(BannerView& view, bool visible) override;
    void DestroyBanner(BannerView& view) override;
    void UpdateConsentInfo(const ConsentRequestParameters& parameters, ConsentCallback onDone) override;
    void LoadAndShowConsentFormIfRequired(ConsentCallback onDone) override;
    bool CanRequestAds() const override { return true; }

private:
    struct AdEntry {
        std::weak_ptr<FullScreenAd> ad;
        bool shown = false;
    };
    struct BannerEntry {
        std::weak_ptr<BannerView> view;
        std::uint64_t order = 0;
        bool loaded = false;
        bool visible = false;
    };

    std::chrono::milliseconds Delay() const;
    bool DrawFill();  // under the lock
    void EnsureBannerLayer();
    std::uint64_t Snapshot(std::uint64_t known, std::vector<SimulatedBanner>& out) const;
    void OnOverlayClosed(const std::shared_ptr<FullScreenAd>& ad, std::function<void(const Reward&)> onReward,
                         bool completed);

    WorkerThread worker{"Ads service"};
    Settings config;
    mutable std::mutex mutex;
    RandomGenerator random;
    std::map<const FullScreenAd*, AdEntry> ads;
    std::map<const BannerView*, BannerEntry> banners;
    std::uint64_t bannerVersion = 1;
    std::uint64_t nextBannerOrder = 0;
    int nextResponse = 1;
    bool adOpen = false;
    // Main thread only.
    Ref<SimulatedAdOverlay> overlay;
    Ref<SimulatedBannerLayer> bannerLayer;
};

}  // namespace fc
