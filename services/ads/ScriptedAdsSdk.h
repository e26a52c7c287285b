#pragma once

#include "services/ads/AdSize.h"
#include "services/ads/AdsSdk.h"
#include "engine/platform/WorkerThread.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fc {

// One call the game made on the scripted service.
struct AdsCall {
    std::string what;  // "Initialize", "Load", "Show", "Destroy", "LoadBanner", "ShowBanner", "HideBanner",
                       // "DestroyBanner", "UpdateConsentInfo", "ShowConsentForm", "CanRequestAds"
    AdKind kind = AdKind::Banner;
    std::string unitId;
    AdRequest request;
    AdSize size = AdSize::Banner();
    AdPosition position = AdPosition::Top;
};

// The ads service for tests and the script driver. Every request fills or
// not as told, a shown rewarded ad is watched to the end or closed early as
// told, and every call is recorded. Results and events still arrive on a
// worker thread, either at once ("instant", the default) or only when the
// test releases them (CompletePending, FinishShownAd).
//
// A shown ad raises opened, impression and paid; finishing it raises the
// reward (watched through, rewarded kinds only) and then closed.
class ScriptedAdsSdk final : public AdsSdk {
public:
    ScriptedAdsSdk();
    ~ScriptedAdsSdk() override;

    // ---- switches ----
    // For every kind; forgets the per-kind overrides.
    std::string SetFill(bool fill) override;
    // Overrides the fill for one kind (Banner for banners).
    void SetFill(AdKind kind, bool fill);
    std::string SetRewardGranted(bool granted) override;
    // Instant: results go to the worker at once. Otherwise they wait for
    // CompletePending, and a shown ad stays open until FinishShownAd.
    void SetCompleteInstantly(bool instant);
    // Show raises failed-to-open instead of opening.
    void SetShowFails(bool fails);
    void SetConsentRequired(bool required);
    void SetConsentUpdateError(std::optional<FormError> error);
    void SetConsentFormError(std::optional<FormError> error);
    void SetCanRequestAds(bool allowed);

    // ---- on-demand completion ----
    // Sends every held result (initialisation, loads) to the worker.
    void CompletePending();
    std::size_t pendingCount() const;
    // The open ad ends: the reward when watched through (rewarded kinds), then closed.
    // False when no ad is open.
    bool FinishShownAd(bool watchedToEnd);
    bool ClickShownAd();
    // Every loaded ad not yet shown can no longer be shown (as after an expiry).
    void ExpireLoadedAds();
    // Raises the reward of the open ad once more, as a faulty network might.
    bool RepeatReward();

    // Waits until the worker has delivered everything released so far.
    void Flush();
    bool OnWorkerThread() const { return worker.OnWorkerThread(); }

    // ---- what the game did ----
    std::vector<AdsCall> Calls() const;
    std::vector<AdsCall> Calls(std::string_view what) const;
    std::vector<AdsCall> Calls(std::string_view what, AdKind kind) const;
    void ClearCalls();
    bool IsBannerVisible(const BannerView& view) const;
    bool consentFormShown() const;

    // ---- AdsSdk ----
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
    bool CanRequestAds() const override;

private:
    struct AdEntry {
        std::weak_ptr<FullScreenAd> ad;
        bool shown = false;
        bool expired = false;
    };
    struct OpenAd {
        std::shared_ptr<FullScreenAd> ad;
        std::function<void(const Reward&)> onReward;
    };
    struct BannerEntry {
        std::weak_ptr<BannerView> view;
        bool loaded = false;
        bool visible = false;
    };

    void Record(AdsCall call) const;  // under the lock
    bool Fills(AdKind kind) const;        // under the lock
    void Release(std::function<void()> result);  // under the lock: to the worker, or held
    void Finish(OpenAd open, bool watchedToEnd);

    WorkerThread worker{"Ads service"};
    mutable std::mutex mutex;
    bool fill = true;
    std::map<AdKind, bool> fillByKind;
    bool rewardGranted = true;
    bool instant = true;
    bool showFails = false;
    bool consentRequired = false;
    bool canRequestAds = true;
    bool formShown = false;
    std::optional<FormError> consentUpdateError;
    std::optional<FormError> consentFormError;
    std::vector<std::function<void()>> held;
    std::map<const FullScreenAd*, AdEntry> ads;
    std::map<const BannerView*, BannerEntry> banners;
    std::optional<OpenAd> openAd;
    mutable std::vector<AdsCall> calls;
    int nextResponse = 1;
};

}  // namespace fc
