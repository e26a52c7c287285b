/*
 * Loads, shows and replaces the game's ads. Awake starts the ads service and OnInitialized
 * requests the full-screen kinds, while banners are requested when shown. Service callbacks pass
 * through OnMain, which moves them to the main thread, where the flags and ad pointers are used. A
 * rewarded show creates a PendingReward that travels through OnRewardEarned to the delayed
 * RewardDely, which runs the caller's action unless its requester or scene has gone. Ad events
 * clear wentToBackground, so that coming back from an ad is not taken for a return to the app.
 */
#include "game/ads/AdmobAdManager.h"

#include "engine/core/ActivationBatch.h"
#include "engine/core/GameObject.h"
#include "engine/core/GetWaitDelay.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Format.h"
#include "engine/platform/Log.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsConsentController.h"
#include "services/ads/AdsConfig.h"
#include "services/ads/AdsSdk.h"
#include "services/ads/AppOpenAd.h"
#include "services/ads/BannerView.h"
#include "services/ads/InterstitialAd.h"
#include "services/ads/RewardedAd.h"
#include "services/ads/RewardedInterstitialAd.h"

#include <tuple>
#include <utility>

namespace fc {

namespace {

constexpr float rewardDelaySeconds = 0.5f;
constexpr float noNetPanelSeconds = 1.5f;
constexpr float appOpenDelaySeconds = 0.15f;
constexpr float rewardedInterstitialRetrySeconds = 1.0f;
constexpr int customAdaptiveWidth = 500;

// Pointers to members let one set of banner functions serve all slots: each row names the view,
// the two flags and the default position that belong together.
struct SlotFields {
    std::shared_ptr<BannerView> AdmobAdManager::*view;
    bool AdmobAdManager::*loaded;
    bool AdmobAdManager::*showing;
    AdPosition position;
    const char* label;
};

const SlotFields& Fields(AdmobAdManager::BannerSlot slot) {
    using M = AdmobAdManager;
    // The slot's numeric value is the row index, so the rows must stay in the order of the
    // BannerSlot enumerators. A new slot needs a row here, a size in SlotSize and an entry in
    // allSlots, or hiding and destroying will pass it by.
    static const SlotFields table[] = {
        {&M::bannerViewTopLeft, &M::bannerViewTopLeftLoaded, &M::bannerViewTopLeftShowing, AdPosition::TopLeft,
         "top left"},
        {&M::bannerViewTopRight, &M::bannerViewTopRightLoaded, &M::bannerViewTopRightShowing, AdPosition::TopRight,
         "top right"},
        {&M::bannerViewRectangleBottomLeft, &M::bannerViewRectangleBottomLeftLoaded,
         &M::bannerViewRectangleBottomLeftShowing, AdPosition::BottomLeft, "rectangle bottom left"},
        {&M::bannerViewFullAdaptiveTop, &M::bannerViewFullAdaptiveTopLoaded, &M::bannerViewFullAdaptiveTopShowing,
         AdPosition::Top, "adaptive top"},
        {&M::bannerViewCustomWidthAdaptiveTop, &M::bannerViewCustomWidthAdaptiveTopLoaded,
         &M::bannerViewCustomWidthAdaptiveTopShowing, AdPosition::Top, "custom width adaptive top"},
        {&M::bannerViewSmartTop, &M::bannerViewSmartTopLoaded, &M::bannerViewSmartTopShowing, AdPosition::Top,
         "smart top"},
    };
    return table[static_cast<int>(slot)];
}

AdSize SlotSize(AdmobAdManager::BannerSlot slot) {
    using S = AdmobAdManager::BannerSlot;
    switch (slot) {
        case S::TopLeft:
        case S::TopRight: return AdSize::Banner();
        case S::RectangleBottomLeft: return AdSize::MediumRectangle();
        case S::FullAdaptiveTop: return AdSize::FullWidthAdaptive(AdOrientation::Current);
        case S::CustomWidthAdaptiveTop: return AdSize::WidthAdaptive(customAdaptiveWidth, AdOrientation::Current);
        case S::SmartTop: return AdSize::Smart();
    }
    // Reached only by a value outside the named slots; the switch covers each slot in the table.
    return AdSize::Banner();
}

constexpr AdmobAdManager::BannerSlot topSlots[] = {AdmobAdManager::BannerSlot::FullAdaptiveTop,
                                                   AdmobAdManager::BannerSlot::CustomWidthAdaptiveTop,
                                                   AdmobAdManager::BannerSlot::SmartTop};
constexpr AdmobAdManager::BannerSlot allSlots[] = {
    AdmobAdManager::BannerSlot::TopLeft,         AdmobAdManager::BannerSlot::TopRight,
    AdmobAdManager::BannerSlot::RectangleBottomLeft, AdmobAdManager::BannerSlot::FullAdaptiveTop,
    AdmobAdManager::BannerSlot::CustomWidthAdaptiveTop, AdmobAdManager::BannerSlot::SmartTop};

// The kind's id, replaced in place by the service's test id when asked to or
// when none is configured.
const std::string& ChooseId(std::string& field, bool showTestAds, AdKind kind) {
    // The replacement sticks: once a test id is written, later calls find the field filled and
    // keep it, even if test ads are switched off meanwhile. Callers get a reference to the field
    // itself, not a copy.
    if (showTestAds || field.empty()) field = AdsSdk::TestUnitId(kind);
    return field;
}

std::string ErrorText(const std::optional<AdError>& error) { return error ? error->ToString() : std::string("?"); }

}  // namespace

// A reward on its way to the caller. `scene` is only compared, never used:
// it is the scene that was active at the request, and the record is marked
// dropped while that scene is being unloaded.
struct AdmobAdManager::PendingReward {
    Action action;
    Ref<Object> requester;
    // A Ref becomes empty when its object is destroyed, which looks the same as never having been
    // given one. This flag keeps the two apart: with a requester its lifetime decides, without one
    // the scene does.
    bool hasRequester = false;
    const Scene* scene = nullptr;
    bool dropped = false;
    bool rewarded = false;  // the service's reward came in (later ones are ignored)
    bool done = false;
};

// Wraps work on the manager into a callback the ads service may call from its own thread. Nothing
// of the manager is read there; the work is queued and runs later on the main thread, so its
// effects are not visible when the callback returns.
template <typename... Args, typename F>
std::function<void(Args...)> AdmobAdManager::OnMain(F work) {
    Ref<AdmobAdManager> self(this);
    return [self, work = std::move(work)](Args... args) {
        // Arguments are copied by value into the tuple, because a const AdError& from the service
        // may no longer be valid when the queue runs. The work then gets references to those
        // copies.
        MainThreadQueue::Post([self, work, values = std::make_tuple(std::decay_t<Args>(args)...)]() mutable {
            AdmobAdManager* manager = self.get();
            if (!manager) return;  // gone since the service raised it
            std::apply([&](auto&... a) { work(*manager, a...); }, values);
        });
    };
}

// ---- creation ----

AdmobAdManager* AdmobAdManager::Spawn(Scene& scene, const AdsConfig& config) {
    ActivationBatch batch;
    GameObject* go = scene.CreateGameObject("AdmobAdManager");
    AdmobAdManager* manager = go->AddComponent<AdmobAdManager>();
    // The settings must be in place before OnInitialized starts the loads, which choose their ids
    // and skip whole kinds by them.
    manager->ApplyConfig(config);
    go->AddComponent<AdsConsentController>();

    // The no-ad notice lives under the manager, so it survives scene loads with it.
    GameObject* panel = GameObject::Create<RectTransform>("NoNetPanel", go);
    // Canvases are drawn from the lowest order up, so this large value puts the notice over the
    // game's own canvases with lower orders.
    panel->AddComponent<Canvas>()->sortingOrder = 30000;
    GameObject* box = GameObject::Create<RectTransform>("Box", panel);
    auto* rect = dynamic_cast<RectTransform*>(box->transform());
    rect->SetSizeDelta({640.0f, 160.0f});
    box->AddComponent<Image>()->SetColor(Color(0.1f, 0.1f, 0.1f, 0.9f));
    GameObject* label = GameObject::Create<RectTransform>("Message", box);
    dynamic_cast<RectTransform*>(label->transform())->Stretch();
    Text* text = label->AddComponent<Text>();
    text->SetText("No ad is available right now");
    text->SetFontSize(30);
    text->SetAlignment(TextAnchor::MiddleCenter);
    // Touches pass the label and meet the box behind it.
    text->raycastTarget = false;
    // Hidden until NoNetDely shows it for a moment.
    panel->SetActive(false);
    manager->noNetPanel = panel;
    return manager;
}

// ChooseId and CheckBannerIds may later write test ids into the manager's fields; the config
// passed in keeps its own values.
void AdmobAdManager::ApplyConfig(const AdsConfig& config) {
    ShowTestAds = config.ShowTestAds;
    showLoadingAdsPanel = config.showLoadingAdsPanel;
    stopShowingAds = config.stopShowingAds;
    interstitialAdID = config.interstitialAdID;
    RewardeInterstitialAdID = config.RewardeInterstitialAdID;
    wantToShowRewardedInterstitialAd = config.wantToShowRewardedInterstitialAd;
    rewardedVideoID = config.rewardedVideoID;
    wantToShowVideoAd = config.wantToShowVideoAd;
    appOpenAdID = config.appOpenAdID;
    showAppOpenAd = config.showAppOpenAd;
    admobBannerIds = config.admobBannerIds;
    rewardedInterstitialKeyword = config.rewardedInterstitialKeyword;
}

void AdmobAdManager::Awake() {
    if (!instance) instance = this;
    Object::DontDestroyOnLoad(gameObject());
    // Invoke and CancelInvoke find these methods by string, so the names here must match those
    // used in ShowRewardedInterstitialAd and OnApplicationPause.
    RegisterMethod("DelayInAppOpen", &AdmobAdManager::DelayInAppOpen);
    RegisterMethod("LoadRewardedInterstitialAd", &AdmobAdManager::LoadRewardedInterstitialAd);
    // The listener captures this, so its id is kept for OnDestroy to remove it before the manager
    // is gone.
    sceneUnloadedListener = SceneManager::sceneUnloaded.AddListener([this](Scene& scene) { OnSceneUnloaded(scene); });

    std::shared_ptr<AdsSdk> sdk = AdsSdk::Current();
    // Without a service the manager stays alive, but OnInitialized is not reached and no ad is
    // preloaded.
    if (!sdk) {
        Log::Error("AdmobAdManager: no ads service is installed; no ad will be loaded");
        return;
    }
    sdkStarted = true;
    sdk->Initialize(OnMain<const InitializationStatus&>([](AdmobAdManager& m, const InitializationStatus&) {
        m.OnInitialized();
    }));
}

// Requests one ad of each full-screen kind ahead of time, so a later show can find it ready. Each
// loader checks its own switches, so a disabled kind is skipped there and not here. Banner ids are
// checked now, but a banner is not requested until something shows it.
void AdmobAdManager::OnInitialized() {
    Log::Info("startInit");
    CheckBannerIds();
    LoadInterstitialAd();
    LoadAppOpenAd();
    LoadRewardedInterstitialAd();
    LoadRewardedAd();
}

void AdmobAdManager::OnDestroy() {
    // A second manager must not clear the pointer that belongs to the first.
    if (instance == this) instance = nullptr;
    if (sceneUnloadedListener != 0) SceneManager::sceneUnloaded.RemoveListener(sceneUnloadedListener);
    sceneUnloadedListener = 0;
    DestroyEverything();
}

// Ads are told to release their service side before the pointers are dropped, since another holder
// of the shared pointer could otherwise keep one going. An emptied slot also no longer equals the
// view a banner callback remembers, so late banner events are ignored.
void AdmobAdManager::DestroyEverything() {
    if (_interstitialAd) _interstitialAd->Destroy();
    if (_rewardedAd) _rewardedAd->Destroy();
    if (_rewardedInterstitialAd) _rewardedInterstitialAd->Destroy();
    if (appOpenAd) appOpenAd->Destroy();
    for (BannerSlot slot : allSlots) {
        if (SlotView(slot)) SlotView(slot)->Destroy();
        SlotView(slot).reset();
    }
    _interstitialAd.reset();
    _rewardedAd.reset();
    _rewardedInterstitialAd.reset();
    appOpenAd.reset();
    pendingRewards.clear();
}

// ---- banners ----

std::shared_ptr<BannerView>& AdmobAdManager::SlotView(BannerSlot slot) { return this->*Fields(slot).view; }
bool& AdmobAdManager::SlotLoaded(BannerSlot slot) { return this->*Fields(slot).loaded; }
bool& AdmobAdManager::SlotShowing(BannerSlot slot) { return this->*Fields(slot).showing; }

void AdmobAdManager::CheckBannerIds() {
    // Only the first entry is filled in here; NextBannerId covers the other empty ones when their
    // turn comes.
    if (!admobBannerIds.empty() && admobBannerIds[0].empty()) admobBannerIds[0] = AdsSdk::TestUnitId(AdKind::Banner);
}

// Hands out the configured ids in turn: three ids give 0, 1, 2, then 0 again. An empty entry still
// takes its turn but yields the test id. With test ads on, the turn does not advance.
std::string AdmobAdManager::NextBannerId() {
    if (ShowTestAds) return AdsSdk::TestUnitId(AdKind::Banner);
    const int count = static_cast<int>(admobBannerIds.size());
    std::string id;
    if (bannerInc >= 0 && bannerInc < count && !admobBannerIds[bannerInc].empty()) {
        id = admobBannerIds[bannerInc];
    } else {
        id = AdsSdk::TestUnitId(AdKind::Banner);
    }
    ++bannerInc;
    // With no ids configured the count is 0, so the index returns to 0 each time and the test id
    // is used.
    if (bannerInc >= count || bannerInc < 0) bannerInc = 0;
    return id;
}

void AdmobAdManager::ShowAdMobBannerTopLeft() { ShowBannerSlot(BannerSlot::TopLeft); }
void AdmobAdManager::ShowAdMobBannerTopRight() { ShowBannerSlot(BannerSlot::TopRight); }
void AdmobAdManager::ShowAdMobRectangleBannerBottomLeft() { ShowBannerSlot(BannerSlot::RectangleBottomLeft); }
void AdmobAdManager::ShowAdmobAdpativeBannerTop() { ShowBannerSlot(BannerSlot::FullAdaptiveTop); }
void AdmobAdManager::ShowAdmobAdpativeBannerTopCustomWidth() { ShowBannerSlot(BannerSlot::CustomWidthAdaptiveTop); }
void AdmobAdManager::ShowAdmobSmartBannerTop() { ShowBannerSlot(BannerSlot::SmartTop); }

void AdmobAdManager::ShowBannerSlot(BannerSlot slot) {
    // Recorded before the load begins, because the loaded callback reads it to decide whether the
    // banner stays visible.
    bannerWanted[static_cast<std::size_t>(slot)] = true;
    // A loaded banner is shown again without a new request. One still loading is not waited for:
    // the call below replaces its view and starts over.
    if (SlotLoaded(slot)) {
        if (SlotView(slot)) SlotView(slot)->Show();
        SlotShowing(slot) = true;
        return;
    }
    BuildBanner(slot, SlotSize(slot), Fields(slot).position, CreateAdRequest());
}

void AdmobAdManager::ShowAdmobBannerCollapsible(BannerSlot slot, AdSize size, AdPosition position) {
    // Collapsing is asked for in the request, so this builds a new view even when the slot already
    // holds a loaded one. The caller's size and position apply instead of the slot's defaults.
    AdRequest request = CreateAdRequest();
    request.AddExtra("collapsible", IsTopPosition(position) ? "top" : "bottom");
    bannerWanted[static_cast<std::size_t>(slot)] = true;
    BuildBanner(slot, size, position, std::move(request));
}

void AdmobAdManager::BuildBanner(BannerSlot slot, AdSize size, AdPosition position, AdRequest request) {
    std::shared_ptr<BannerView>& view = SlotView(slot);
    // The old view is destroyed first, or it could stay on screen with no pointer left to hide it.
    if (view) view->Destroy();
    // Each build takes the next id in turn, so rebuilding a slot after a failure may try another
    // id.
    view = BannerView::Create(NextBannerId(), size, position);
    // Events of a view that has since been replaced must not touch the slot.
    const BannerView* built = view.get();
    view->SetOnLoaded(OnMain<>([slot, built](AdmobAdManager& m) {
        if (m.SlotView(slot).get() != built) return;
        m.SlotLoaded(slot) = true;
        // The service shows a banner as it loads; one hidden meanwhile goes again.
        const bool wanted = m.bannerWanted[static_cast<std::size_t>(slot)];
        if (!wanted) m.SlotView(slot)->Hide();
        m.SlotShowing(slot) = wanted;
        Log::Info(std::string("Banner loaded: ") + Fields(slot).label + (wanted ? "" : " (kept hidden)"));
    }));
    view->SetOnLoadFailed(OnMain<const AdError&>([slot, built](AdmobAdManager& m, const AdError& error) {
        if (m.SlotView(slot).get() != built) return;
        m.SlotLoaded(slot) = false;
        m.SlotShowing(slot) = false;
        Log::Warning(std::string("Banner failed to load (") + Fields(slot).label + "): " + error.ToString());
    }));
    // Loading starts after both callbacks are set, so even an immediate answer finds its handler.
    view->LoadAd(request);
}

void AdmobAdManager::HideBannerSlot(BannerSlot slot) {
    // Covers a banner still on its way: when it loads, the callback sees false and hides it. The
    // view and its loaded flag are kept, so the next show needs no request.
    bannerWanted[static_cast<std::size_t>(slot)] = false;
    if (SlotView(slot)) SlotView(slot)->Hide();
    SlotShowing(slot) = false;
}

void AdmobAdManager::HideAdmobTopBanner() {
    for (BannerSlot slot : topSlots) HideBannerSlot(slot);
}
void AdmobAdManager::HideAdmobTopLeftBanner() { HideBannerSlot(BannerSlot::TopLeft); }
void AdmobAdManager::HideAdmobTopRightBanner() { HideBannerSlot(BannerSlot::TopRight); }
void AdmobAdManager::HideAdmobBottomLeftBanner() { HideBannerSlot(BannerSlot::RectangleBottomLeft); }
void AdmobAdManager::HideAllAdmobBanners() {
    for (BannerSlot slot : allSlots) HideBannerSlot(slot);
}

// ---- interstitial ----

void AdmobAdManager::LoadInterstitialAd() {
    // The flag covers both a request in progress and a loaded ad not yet used. After the first
    // load, further calls return here until an event or ShowInterstitialDely clears it, which
    // protects the waiting ad from being destroyed below.
    if (stopShowingAds || isLoadingIntersitialAd) return;
    Log::Info("loading intersitial ad");
    isLoadingIntersitialAd = true;
    if (_interstitialAd) {
        _interstitialAd->Destroy();
        _interstitialAd.reset();
    }
    InterstitialAd::Load(ChooseId(interstitialAdID, ShowTestAds, AdKind::Interstitial), CreateAdRequest(),
                         OnMain<std::shared_ptr<InterstitialAd>, const std::optional<AdError>&>(
                             [](AdmobAdManager& m, std::shared_ptr<InterstitialAd> ad,
                                const std::optional<AdError>& error) { m.OnInterstitialLoaded(std::move(ad), error); }));
}

void AdmobAdManager::OnInterstitialLoaded(std::shared_ptr<InterstitialAd> ad, const std::optional<AdError>& error) {
    // A result counts only with an ad and no error. On failure the flag is cleared, so the next
    // show attempt can request again.
    if (!ad || error) {
        Log::Warning("interstitial ad failed to load an ad with error : " + ErrorText(error));
        isLoadingIntersitialAd = false;
        return;
    }
    Log::Info("Interstitial ad loaded with response : " + ad->responseInfo().ToString());
    _interstitialAd = ad;
    // isLoadingIntersitialAd stays set until the ad is used.
    FullScreenAdEvents events;
    events.opened = OnMain<>([](AdmobAdManager& m) {
        m.isLoadingIntersitialAd = false;
        m.wentToBackground = false;
        Log::Info("Intersitial ad opened");
    });
    events.closed = OnMain<>([](AdmobAdManager& m) {
        // The flag must be cleared before the load below, which would otherwise return at once and
        // leave no ad for the next show.
        m.isLoadingIntersitialAd = false;
        m.wentToBackground = false;
        m.LoadInterstitialAd();
        Log::Info("intersitial ad closed");
    });
    events.failedToOpen = OnMain<const AdError&>([](AdmobAdManager& m, const AdError&) {
        m.isLoadingIntersitialAd = false;
        m.wentToBackground = false;
        Log::Warning("fail To load");
        m.LoadInterstitialAd();
        Log::Warning("intersitial ad fail to load");
    });
    ad->SetEvents(std::move(events));
}

void AdmobAdManager::ShowAdmobInterstitialAd() {
    if (stopShowingAds) return;
    StartCoroutine("ShowInterstitialDely", ShowInterstitialDely());
}

// Looks for an ad after the optional wait, not before it, so one that finishes loading in the
// meantime is still shown.
Routine AdmobAdManager::ShowInterstitialDely() {
    currentTimeScale = Time::timeScale;
    if (showLoadingAdsPanel) {
        Time::timeScale = 0.0f;
        co_await loadingPanelWait;
    }
    if (_interstitialAd && _interstitialAd->CanShowAd()) {
        _interstitialAd->Show();
        co_return;
    }
    // Nothing was shown on this path, so the scale saved at the top is put back before a new ad is
    // requested.
    Time::timeScale = currentTimeScale;
    // A loaded ad that can no longer be shown (expired, or used elsewhere)
    // still holds isLoadingIntersitialAd; without clearing it no new request
    // would ever start.
    if (_interstitialAd) {
        _interstitialAd->Destroy();
        _interstitialAd.reset();
        isLoadingIntersitialAd = false;
    }
    LoadInterstitialAd();
    wentToBackground = false;
}

// ---- rewarded ----

void AdmobAdManager::LoadRewardedAd() {
    if (stopShowingAds || !wantToShowVideoAd) return;
    const std::string& id = ChooseId(rewardedVideoID, ShowTestAds, AdKind::Rewarded);
    // The current ad is released before its replacement is requested, so between here and the
    // answer CanShowRewardedVideoAd returns false.
    if (_rewardedAd) {
        _rewardedAd->Destroy();
        _rewardedAd.reset();
    }
    Log::Info("Loading the rewarded ad.");
    RewardedAd::Load(id, CreateAdRequest(),
                     OnMain<std::shared_ptr<RewardedAd>, const std::optional<AdError>&>(
                         [](AdmobAdManager& m, std::shared_ptr<RewardedAd> ad, const std::optional<AdError>& error) {
                             m.OnRewardedLoaded(std::move(ad), error);
                         }));
}

void AdmobAdManager::OnRewardedLoaded(std::shared_ptr<RewardedAd> ad, const std::optional<AdError>& error) {
    if (!ad || error) {
        Log::Warning("Rewarded ad failed to load an ad with error : " + ErrorText(error));
        return;
    }
    Log::Info("Rewarded ad loaded with response : " + ad->responseInfo().ToString());
    _rewardedAd = ad;
    FullScreenAdEvents events;
    events.paid = OnMain<const AdValue&>([](AdmobAdManager&, const AdValue& value) {
        Log::Info(Format("Rewarded ad paid {0} {1}.", value.valueMicros, value.currencyCode));
    });
    events.impression = OnMain<>([](AdmobAdManager&) { Log::Info("Rewarded ad recorded an impression."); });
    events.clicked = OnMain<>([](AdmobAdManager&) { Log::Info("Rewarded ad was clicked."); });
    events.opened = OnMain<>([](AdmobAdManager&) { Log::Info("Rewarded ad full screen content opened."); });
    events.closed = OnMain<>([](AdmobAdManager& m) {
        m.wentToBackground = false;
        Log::Info("Rewarded ad full screen content closed.");
        // A rewarded ad serves one showing, so the next is requested as soon as this one closes,
        // whether or not it paid out a reward.
        m.LoadRewardedAd();
    });
    events.failedToOpen = OnMain<const AdError&>([](AdmobAdManager& m, const AdError& e) {
        m.wentToBackground = false;
        Log::Warning("Rewarded ad failed to open full screen content with error : " + e.ToString());
        m.LoadRewardedAd();
    });
    ad->SetEvents(std::move(events));
}

// Tests the same conditions as ShowRewardedVideoAd, so a caller can ask beforehand whether its
// action has a chance to run.
bool AdmobAdManager::CanShowRewardedVideoAd() const {
    return !stopShowingAds && wantToShowVideoAd && _rewardedAd && _rewardedAd->CanShowAd();
}

void AdmobAdManager::ShowRewardedVideoAd(Action action, Ref<Object> requester) {
    if (stopShowingAds || !wantToShowVideoAd) return;
    // With no ad to show the action is dropped without a message and is not kept for a later ad.
    // Show_RewardedVideoAd_RewardedIntersitialAd is the entry that falls back to another kind or
    // the notice.
    if (!_rewardedAd || !_rewardedAd->CanShowAd()) {
        wentToBackground = false;
        return;
    }
    std::shared_ptr<PendingReward> pending = NewPendingReward(std::move(action), std::move(requester));
    // The callback shares the record with pendingRewards, so a scene unload while the ad is open
    // can still mark it dropped before the reward arrives.
    _rewardedAd->Show(OnMain<const Reward&>([pending](AdmobAdManager& m, const Reward& reward) {
        m.OnRewardEarned(pending, reward, false);
    }));
}

// ---- rewarded interstitial ----

void AdmobAdManager::LoadRewardedInterstitialAd() {
    if (!wantToShowRewardedInterstitialAd) return;
    const std::string& id = ChooseId(RewardeInterstitialAdID, ShowTestAds, AdKind::RewardedInterstitial);
    // A running request is left alone, and a loaded ad that can still be shown is kept. An ad that
    // has been used or can no longer be shown passes both checks and is replaced.
    if (isLoadingRewardedINtersitialAd) return;
    if (_rewardedInterstitialAd && _rewardedInterstitialAd->CanShowAd()) return;
    isLoadedRewardedIntersitialAd = false;
    if (_rewardedInterstitialAd) {
        _rewardedInterstitialAd->Destroy();
        _rewardedInterstitialAd.reset();
    }
    isLoadingRewardedINtersitialAd = true;
    Log::Info("Loading the rewarded interstitial ad.");
    AdRequest request = CreateAdRequest();
    request.AddKeyword(rewardedInterstitialKeyword);
    RewardedInterstitialAd::Load(
        id, request,
        OnMain<std::shared_ptr<RewardedInterstitialAd>, const std::optional<AdError>&>(
            [](AdmobAdManager& m, std::shared_ptr<RewardedInterstitialAd> ad, const std::optional<AdError>& error) {
                m.OnRewardedInterstitialLoaded(std::move(ad), error);
            }));
}

void AdmobAdManager::OnRewardedInterstitialLoaded(std::shared_ptr<RewardedInterstitialAd> ad,
                                                  const std::optional<AdError>& error) {
    if (!ad || error) {
        // Both flags are cleared, so the next call to the loader gets past its first check.
        Log::Warning("rewarded interstitial ad failed to load an ad with error : " + ErrorText(error));
        isLoadingRewardedINtersitialAd = false;
        isLoadedRewardedIntersitialAd = false;
        return;
    }
    Log::Info("Rewarded interstitial ad loaded with response : " + ad->responseInfo().ToString());
    isLoadedRewardedIntersitialAd = true;
    isLoadingRewardedINtersitialAd = false;
    _rewardedInterstitialAd = ad;
    FullScreenAdEvents events;
    events.paid = OnMain<const AdValue&>([](AdmobAdManager& m, const AdValue& value) {
        m.wentToBackground = false;
        Log::Info(Format("Rewarded interstitial ad paid {0} {1}.", value.valueMicros, value.currencyCode));
    });
    events.impression = OnMain<>([](AdmobAdManager& m) {
        // Sets the scale ShowRewardedInterstitialAd saved just before showing, so the game
        // continues at the speed it had at the request.
        Time::timeScale = m.currentTimeScale;
        m.wentToBackground = false;
        Log::Info("Rewarded interstitial ad recorded an impression.");
    });
    events.clicked = OnMain<>([](AdmobAdManager&) { Log::Info("Rewarded interstitial ad was clicked."); });
    events.opened = OnMain<>([](AdmobAdManager& m) {
        m.wentToBackground = false;
        Log::Info("Rewarded interstitial ad full screen content opened.");
    });
    events.closed = OnMain<>([](AdmobAdManager& m) {
        m.wentToBackground = false;
        Log::Info("Rewarded interstitial ad full screen content closed.");
        m.isLoadedRewardedIntersitialAd = false;
    });
    events.failedToOpen = OnMain<const AdError&>([](AdmobAdManager& m, const AdError& e) {
        m.wentToBackground = false;
        m.isLoadingRewardedINtersitialAd = false;
        Log::Warning("Rewarded interstitial ad failed to open full screen content with error : " + e.ToString());
    });
    ad->SetEvents(std::move(events));
}

void AdmobAdManager::ShowRewardedInterstitialAd(Action action, Ref<Object> requester) {
    if (stopShowingAds) return;
    if (!_rewardedInterstitialAd || !_rewardedInterstitialAd->CanShowAd()) {
        wentToBackground = false;
        ++rewardedInterstitialFailedAttempts;
        // Neither a failed load nor a closed ad of this kind requests another by itself, so an
        // attempt that finds none schedules the load. The caller has to ask again, as this action
        // is not kept.
        Invoke("LoadRewardedInterstitialAd", rewardedInterstitialRetrySeconds);
        return;
    }
    // The impression restores this scale; saving it here (not only at an
    // interstitial request) keeps a stale value from pausing or unpausing the game.
    currentTimeScale = Time::timeScale;
    std::shared_ptr<PendingReward> pending = NewPendingReward(std::move(action), std::move(requester));
    _rewardedInterstitialAd->Show(OnMain<const Reward&>([pending](AdmobAdManager& m, const Reward& reward) {
        m.OnRewardEarned(pending, reward, true);
    }));
}

// Tries the rewarded video first, then the rewarded interstitial, and shows the notice when
// neither is ready. One branch runs, so the action and requester are moved just once.
void AdmobAdManager::Show_RewardedVideoAd_RewardedIntersitialAd(Action action, Ref<Object> requester) {
    if (_rewardedAd && _rewardedAd->CanShowAd()) {
        ShowRewardedVideoAd(std::move(action), std::move(requester));
    } else if (_rewardedInterstitialAd && _rewardedInterstitialAd->CanShowAd()) {
        ShowRewardedInterstitialAd(std::move(action), std::move(requester));
    } else {
        StartCoroutine("NoNetDely", NoNetDely());
    }
}

Routine AdmobAdManager::NoNetDely() {
    if (GameObject* panel = noNetPanel.get()) panel->SetActive(true);
    co_await GetWaitDelay::GetWait(noNetPanelSeconds);
    // The panel is looked up again because it may have been destroyed during the wait.
    if (GameObject* panel = noNetPanel.get()) panel->SetActive(false);
}

// ---- rewards ----

std::shared_ptr<AdmobAdManager::PendingReward> AdmobAdManager::NewPendingReward(Action action, Ref<Object> requester) {
    // The list exists so that OnSceneUnloaded can reach open rewards. An ad closed early leaves a
    // record that is never done, so it stays until its requester or scene is gone; the next
    // request then sweeps it out.
    std::erase_if(pendingRewards, [](const std::shared_ptr<PendingReward>& p) {
        return p->done || p->dropped || (p->hasRequester && !p->requester);
    });
    auto pending = std::make_shared<PendingReward>();
    pending->action = std::move(action);
    // Must be read before the next line moves the requester away.
    pending->hasRequester = static_cast<bool>(requester);
    pending->requester = std::move(requester);
    pending->scene = &SceneManager::GetActiveScene();
    pendingRewards.push_back(pending);
    return pending;
}

void AdmobAdManager::OnRewardEarned(const std::shared_ptr<PendingReward>& pending, const Reward& reward,
                                    bool interstitialKind) {
    if (interstitialKind) {
        Log::Info(Format("Rewarded interstitial ad rewarded the user. Type: {0}, amount: {1}.", reward.type,
                         reward.amount));
        isLoadedRewardedIntersitialAd = false;
    } else {
        Log::Info(Format("Rewarded ad rewarded the user. Type: {0}, amount: {1}.", reward.type, reward.amount));
    }
    // Tested on rewarded and not on done, since done is set half a second later and a repeat
    // inside that time would start a second RewardDely.
    if (pending->rewarded) {
        Log::Warning("AdmobAdManager: the ads service reported the same reward again; ignored");
        return;
    }
    pending->rewarded = true;
    StartCoroutine(RewardDely(pending));
}

// The record is taken by value, so the coroutine holds its own share across the wait. A reference
// could dangle once the service's callback is gone.
Routine AdmobAdManager::RewardDely(std::shared_ptr<PendingReward> pending) {
    // Game time: with the game at time scale 0 the reward waits until it runs again.
    co_await GetWaitDelay::GetWait(rewardDelaySeconds);
    // Set before the action runs: if the action requests another ad, NewPendingReward may sweep
    // this record from the list, and the coroutine's own share keeps it alive.
    pending->done = true;
    // Checked after the wait, since the requester or scene may have gone during it.
    if (pending->dropped || (pending->hasRequester && !pending->requester)) {
        Log::Info("AdmobAdManager: the reward's requester is gone; reward dropped");
        co_return;
    }
    // Moving the action to a local frees what it captured when the coroutine ends, even if the
    // record stays in the list longer.
    Action action = std::move(pending->action);
    pending->action = nullptr;
    if (action) action();
}

void AdmobAdManager::OnSceneUnloaded(Scene& scene) {
    for (const std::shared_ptr<PendingReward>& p : pendingRewards) {
        // A reward with a requester is judged by that object, which may outlive the scene. One
        // without is tied to the scene active at its request: unload it 0.2 seconds into the 0.5
        // second wait and RewardDely finds the record dropped.
        if (!p->hasRequester && p->scene == &scene) {
            p->dropped = true;
            p->action = nullptr;  // its captures may point into the scene going away
        }
    }
}

// ---- app open ----

void AdmobAdManager::LoadAppOpenAd() {
    if (stopShowingAds) return;
    // The held ad is let go first, so IsAdAvailable is false until the new one arrives.
    if (appOpenAd) {
        appOpenAd->Destroy();
        appOpenAd.reset();
    }
    AppOpenAd::Load(ChooseId(appOpenAdID, ShowTestAds, AdKind::AppOpen), CreateAdRequest(),
                    OnMain<std::shared_ptr<AppOpenAd>, const std::optional<AdError>&>(
                        [](AdmobAdManager& m, std::shared_ptr<AppOpenAd> ad, const std::optional<AdError>& error) {
                            m.OnAppOpenLoaded(std::move(ad), error);
                        }));
}

void AdmobAdManager::OnAppOpenLoaded(std::shared_ptr<AppOpenAd> ad, const std::optional<AdError>& error) {
    if (!ad || error) return;  // silent, and not retried until a show finds none
    appOpenAd = ad;
    FullScreenAdEvents events;
    events.failedToOpen = OnMain<const AdError&>([](AdmobAdManager& m, const AdError& e) {
        m.LoadAppOpenAd();
        Log::Warning("App open ad failed to open full screen content with error : " + e.ToString());
    });
    ad->SetEvents(std::move(events));
}

bool AdmobAdManager::IsAdAvailable() const { return appOpenAd && appOpenAd->CanShowAd(); }

void AdmobAdManager::OnApplicationPause(bool paused) {
    if (stopShowingAds || !showAppOpenAd) return;
    if (paused) {
        wentToBackground = true;
        return;
    }
    // Two quick returns leave one check pending, counted from the later one.
    CancelInvoke("DelayInAppOpen");
    Invoke("DelayInAppOpen", appOpenDelaySeconds);
}

void AdmobAdManager::DelayInAppOpen() {
    if (wentToBackground) ShowAppOpenAdIfReady();
}

void AdmobAdManager::ShowAppOpenAdIfReady() {
    if (stopShowingAds) return;
    if (IsAdAvailable()) {
        appOpenAd->Show();
        return;
    }
    // No ad is shown this time; the request is for a later return to the app, as loading does not
    // show the ad when it arrives.
    LoadAppOpenAd();
    Log::Info("App open ad is not ready yet.");
}

}  // namespace fc
