#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "services/ads/AdRequest.h"
#include "services/ads/AdSize.h"
#include "services/ads/AdTypes.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fc {

class AppOpenAd;
class BannerView;
class GameObject;
class InterstitialAd;
class RewardedAd;
class RewardedInterstitialAd;
class Scene;
struct AdsConfig;

// The game's only door to the ads service. One lives for the whole run (its
// object survives scene loads) and is reached through `instance`. It keeps
// one ad of each full-screen kind loaded, up to six banners on screen, and
// turns the service's worker-thread callbacks into main-thread work: every
// handler is posted through MainThreadQueue and dropped if the manager has
// gone by then. Rewards reach the caller 0.5 s of game time after the
// service reports them, and only while the caller is still there.
class AdmobAdManager : public Behaviour {
public:
    using Action = std::function<void()>;

    // The banner slots; position and size are fixed per slot.
    enum class BannerSlot { TopLeft, TopRight, RectangleBottomLeft, FullAdaptiveTop, CustomWidthAdaptiveTop, SmartTop };

    static inline AdmobAdManager* instance = nullptr;

    // ---- configuration (set by the scene, usually from config/ads.json) ----
    bool ShowTestAds = false;
    bool showLoadingAdsPanel = false;
    bool stopShowingAds = false;
    std::string interstitialAdID;
    std::string RewardeInterstitialAdID;
    bool wantToShowRewardedInterstitialAd = false;
    std::string rewardedVideoID;
    bool wantToShowVideoAd = false;
    std::string appOpenAdID;
    bool showAppOpenAd = false;
    std::vector<std::string> admobBannerIds;
    Ref<GameObject> noNetPanel;
    // Added to every rewarded-interstitial request.
    std::string rewardedInterstitialKeyword = "army action game";

    // ---- run-time state ----
    std::shared_ptr<InterstitialAd> _interstitialAd;
    std::shared_ptr<RewardedAd> _rewardedAd;
    std::shared_ptr<RewardedInterstitialAd> _rewardedInterstitialAd;
    std::shared_ptr<AppOpenAd> appOpenAd;

    std::shared_ptr<BannerView> bannerViewTopLeft;
    std::shared_ptr<BannerView> bannerViewTopRight;
    std::shared_ptr<BannerView> bannerViewRectangleBottomLeft;
    std::shared_ptr<BannerView> bannerViewFullAdaptiveTop;
    std::shared_ptr<BannerView> bannerViewCustomWidthAdaptiveTop;
    std::shared_ptr<BannerView> bannerViewSmartTop;
    bool bannerViewTopLeftLoaded = false;
    bool bannerViewTopRightLoaded = false;
    bool bannerViewRectangleBottomLeftLoaded = false;
    bool bannerViewFullAdaptiveTopLoaded = false;
    bool bannerViewCustomWidthAdaptiveTopLoaded = false;
    bool bannerViewSmartTopLoaded = false;
    bool bannerViewTopLeftShowing = false;
    bool bannerViewTopRightShowing = false;
    bool bannerViewRectangleBottomLeftShowing = false;
    bool bannerViewFullAdaptiveTopShowing = false;
    bool bannerViewCustomWidthAdaptiveTopShowing = false;
    bool bannerViewSmartTopShowing = false;
    int bannerInc = 0;

    bool isLoadingIntersitialAd = false;
    // Starts at 1, so a rewarded-interstitial impression before any
    // interstitial cannot freeze the game.
    float currentTimeScale = 1.0f;
    bool wentToBackground = false;
    bool isLoadingRewardedINtersitialAd = false;
    bool isLoadedRewardedIntersitialAd = false;
    // Show attempts of a rewarded interstitial that found none ready.
    int rewardedInterstitialFailedAttempts = 0;

    // Builds the persistent "AdmobAdManager" object (with its consent
    // controller and the no-ad notice) from the configuration.
    static AdmobAdManager* Spawn(Scene& scene, const AdsConfig& config);
    void ApplyConfig(const AdsConfig& config);

    // ---- banners ----
    void ShowAdMobBannerTopLeft();
    void ShowAdMobBannerTopRight();
    void ShowAdMobRectangleBannerBottomLeft();
    void ShowAdmobAdpativeBannerTop();
    void ShowAdmobAdpativeBannerTopCustomWidth();
    void ShowAdmobSmartBannerTop();
    // Builds the slot's banner anew with the given size and position and the
    // request extra "collapsible" ("top" or "bottom").
    void ShowAdmobBannerCollapsible(BannerSlot slot, AdSize size, AdPosition position);
    void HideAdmobTopBanner();
    void HideAdmobTopLeftBanner();
    void HideAdmobTopRightBanner();
    void HideAdmobBottomLeftBanner();
    void HideAllAdmobBanners();

    // ---- full-screen ads ----
    void ShowAdmobInterstitialAd();
    // `requester`, when given, must still exist when the reward is due;
    // without one the reward is dropped once the scene that was active at the
    // request has been unloaded.
    void ShowRewardedVideoAd(Action action, Ref<Object> requester = {});
    // ShowRewardedVideoAd would show an ad now.
    bool CanShowRewardedVideoAd() const;
    void ShowRewardedInterstitialAd(Action action, Ref<Object> requester = {});
    void Show_RewardedVideoAd_RewardedIntersitialAd(Action action, Ref<Object> requester = {});
    // An app-open ad is loaded and can be shown.
    bool IsAdAvailable() const;

    void LoadInterstitialAd();
    void LoadRewardedAd();
    void LoadRewardedInterstitialAd();
    void LoadAppOpenAd();
    AdRequest CreateAdRequest() const { return AdRequest(); }

    // ---- engine callbacks ----
    void Awake() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

    // Delayed calls by name.
    void DelayInAppOpen();
    Routine NoNetDely();

    // Views of a slot's fields, for tests and tools.
    std::shared_ptr<BannerView>& SlotView(BannerSlot slot);
    bool& SlotLoaded(BannerSlot slot);
    bool& SlotShowing(BannerSlot slot);

private:
    struct PendingReward;

    void OnInitialized();
    void CheckBannerIds();
    std::string NextBannerId();
    void ShowBannerSlot(BannerSlot slot);
    void BuildBanner(BannerSlot slot, AdSize size, AdPosition position, AdRequest request);
    void HideBannerSlot(BannerSlot slot);
    void ShowAppOpenAdIfReady();
    void OnInterstitialLoaded(std::shared_ptr<InterstitialAd> ad, const std::optional<AdError>& error);
    void OnRewardedLoaded(std::shared_ptr<RewardedAd> ad, const std::optional<AdError>& error);
    void OnRewardedInterstitialLoaded(std::shared_ptr<RewardedInterstitialAd> ad, const std::optional<AdError>& error);
    void OnAppOpenLoaded(std::shared_ptr<AppOpenAd> ad, const std::optional<AdError>& error);
    std::shared_ptr<PendingReward> NewPendingReward(Action action, Ref<Object> requester);
    void OnRewardEarned(const std::shared_ptr<PendingReward>& pending, const Reward& reward, bool interstitialKind);
    Routine RewardDely(std::shared_ptr<PendingReward> pending);
    void OnSceneUnloaded(Scene& scene);
    void DestroyEverything();
    Routine ShowInterstitialDely();

    // A handler for the service's worker thread: it only posts `work` to the
    // main thread, where it runs if this manager still exists.
    template <typename... Args, typename F>
    std::function<void(Args...)> OnMain(F work);

    // Per slot: the game last asked for the banner to show (not to hide). A
    // banner hidden while it still loads stays hidden when it arrives.
    std::array<bool, 6> bannerWanted{};
    std::vector<std::shared_ptr<PendingReward>> pendingRewards;
    Event<Scene&>::ListenerId sceneUnloadedListener = 0;
    WaitForSecondsRealtime loadingPanelWait{2.0f};
    bool sdkStarted = false;
};

}  // namespace fc
