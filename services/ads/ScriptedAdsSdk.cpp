/*
 * Plays an ads service from switches instead of a network. Requests are answered from state
 * guarded by one mutex, and a result passes through Release, which posts it to the worker or parks
 * it in held until CompletePending. Show posts its opening events directly and, unless completion
 * is instant, parks the ad in openAd until FinishShownAd. Callbacks and ad events run on the
 * worker without the mutex held, so they may call back into the service.
 */
#include "services/ads/ScriptedAdsSdk.h"

#include "services/ads/BannerView.h"
#include "services/ads/FullScreenAd.h"

namespace fc {

namespace {

bool IsRewardedKind(AdKind kind) { return kind == AdKind::Rewarded || kind == AdKind::RewardedInterstitial; }

const AdError noFillError{AdErrorCode::noFill, "No fill."};

}  // namespace

ScriptedAdsSdk::ScriptedAdsSdk() = default;

// Stop first: queued tasks point at this service's members.
ScriptedAdsSdk::~ScriptedAdsSdk() { worker.Stop(); }

// ---- switches ----

std::string ScriptedAdsSdk::SetFill(bool value) {
    std::lock_guard lock(mutex);
    fill = value;
    fillByKind.clear();
    return {};
}

void ScriptedAdsSdk::SetFill(AdKind kind, bool value) {
    std::lock_guard lock(mutex);
    fillByKind[kind] = value;
}

std::string ScriptedAdsSdk::SetRewardGranted(bool granted) {
    std::lock_guard lock(mutex);
    rewardGranted = granted;
    return {};
}

void ScriptedAdsSdk::SetCompleteInstantly(bool value) {
    std::lock_guard lock(mutex);
    instant = value;
}

void ScriptedAdsSdk::SetShowFails(bool fails) {
    std::lock_guard lock(mutex);
    showFails = fails;
}

void ScriptedAdsSdk::SetConsentRequired(bool required) {
    std::lock_guard lock(mutex);
    consentRequired = required;
}

void ScriptedAdsSdk::SetConsentUpdateError(std::optional<FormError> error) {
    std::lock_guard lock(mutex);
    consentUpdateError = std::move(error);
}

void ScriptedAdsSdk::SetConsentFormError(std::optional<FormError> error) {
    std::lock_guard lock(mutex);
    consentFormError = std::move(error);
}

void ScriptedAdsSdk::SetCanRequestAds(bool allowed) {
    std::lock_guard lock(mutex);
    canRequestAds = allowed;
}

// ---- on-demand completion ----

void ScriptedAdsSdk::CompletePending() {
    std::vector<std::function<void()>> released;
    {
        std::lock_guard lock(mutex);
        // The swap empties held in one step, so a result held from now on waits for the next call;
        // the taken ones are posted in the order they came.
        released.swap(held);
    }
    for (auto& result : released) worker.Post(std::move(result));
}

std::size_t ScriptedAdsSdk::pendingCount() const {
    std::lock_guard lock(mutex);
    return held.size();
}

bool ScriptedAdsSdk::FinishShownAd(bool watchedToEnd) {
    std::optional<OpenAd> open;
    {
        std::lock_guard lock(mutex);
        // Taking the ad out of openAd lets another ad be shown and makes a second call return
        // false. Show fills openAd only while instant is off.
        open.swap(openAd);
    }
    if (!open) return false;
    worker.Post([this, open = std::move(*open), watchedToEnd]() mutable { Finish(std::move(open), watchedToEnd); });
    return true;
}

bool ScriptedAdsSdk::ClickShownAd() {
    std::lock_guard lock(mutex);
    if (!openAd) return false;
    // The task copies the shared pointer, so the ad lives until the click is delivered even if it
    // finishes first.
    worker.Post([ad = openAd->ad] { ad->RaiseClicked(); });
    return true;
}

void ScriptedAdsSdk::ExpireLoadedAds() {
    std::lock_guard lock(mutex);
    for (auto& [key, entry] : ads) {
        if (!entry.shown) entry.expired = true;
    }
}

bool ScriptedAdsSdk::RepeatReward() {
    std::lock_guard lock(mutex);
    if (!openAd || !openAd->onReward) return false;
    // The ad stays in openAd, so this can be called again, and a later FinishShownAd(true) still
    // raises the reward for a rewarded kind.
    worker.Post([onReward = openAd->onReward] { onReward(Reward{"coins", 10.0}); });
    return true;
}

// Results still in held are not on the worker yet, so with instant off CompletePending has to come
// first.
void ScriptedAdsSdk::Flush() { worker.WaitIdle(); }

void ScriptedAdsSdk::Finish(OpenAd open, bool watchedToEnd) {
    if (watchedToEnd && open.onReward && IsRewardedKind(open.ad->kind())) open.onReward(Reward{"coins", 10.0});
    open.ad->RaiseClosed();
}

// ---- records ----

void ScriptedAdsSdk::Record(AdsCall call) const { calls.push_back(std::move(call)); }

std::vector<AdsCall> ScriptedAdsSdk::Calls() const {
    std::lock_guard lock(mutex);
    return calls;
}

std::vector<AdsCall> ScriptedAdsSdk::Calls(std::string_view what) const {
    std::lock_guard lock(mutex);
    std::vector<AdsCall> out;
    for (const auto& c : calls) {
        if (c.what == what) out.push_back(c);
    }
    return out;
}

std::vector<AdsCall> ScriptedAdsSdk::Calls(std::string_view what, AdKind kind) const {
    std::lock_guard lock(mutex);
    std::vector<AdsCall> out;
    for (const auto& c : calls) {
        if (c.what == what && c.kind == kind) out.push_back(c);
    }
    return out;
}

void ScriptedAdsSdk::ClearCalls() {
    std::lock_guard lock(mutex);
    calls.clear();
}

bool ScriptedAdsSdk::IsBannerVisible(const BannerView& view) const {
    std::lock_guard lock(mutex);
    auto it = banners.find(&view);
    // The map is keyed by address, and a new banner may reuse the address of a freed one. The old
    // entry's weak pointer has expired by then, so lock gives null and the stale entry doesn't
    // count.
    return it != banners.end() && it->second.view.lock().get() == &view && it->second.visible;
}

bool ScriptedAdsSdk::consentFormShown() const {
    std::lock_guard lock(mutex);
    return formShown;
}

// ---- helpers ----

bool ScriptedAdsSdk::Fills(AdKind kind) const {
    // A per-kind override wins over the general switch: after SetFill(true) and
    // SetFill(AdKind::Rewarded, false), rewarded loads fail and interstitial loads still fill.
    auto it = fillByKind.find(kind);
    return it != fillByKind.end() ? it->second : fill;
}

void ScriptedAdsSdk::Release(std::function<void()> result) {
    if (instant) {
        worker.Post(std::move(result));
    } else {
        held.push_back(std::move(result));
    }
}

// ---- AdsSdk ----

void ScriptedAdsSdk::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
    std::lock_guard lock(mutex);
    Record({"Initialize"});
    Release([onComplete = std::move(onComplete)] {
        if (onComplete) onComplete(InitializationStatus{true, "scripted ads service ready"});
    });
}

void ScriptedAdsSdk::Load(AdKind kind, const std::string& unitId, const AdRequest& request, LoadCallback onLoaded) {
    std::lock_guard lock(mutex);
    Record({"Load", kind, unitId, request});
    // The map holds weak pointers, so ads the game has let go leave dead entries; each load sweeps
    // them out.
    std::erase_if(ads, [](const auto& entry) { return entry.second.ad.expired(); });
    // Fill is settled at the request, so a SetFill made while the result is held doesn't change
    // it.
    if (!Fills(kind)) {
        Release([onLoaded = std::move(onLoaded)] {
            if (onLoaded) onLoaded(nullptr, noFillError);
        });
        return;
    }
    std::shared_ptr<FullScreenAd> ad =
        MakeAd(kind, unitId, ResponseInfo{"scripted-" + std::to_string(nextResponse++), "scripted"});
    ads[ad.get()] = AdEntry{ad};
    // The task owns the ad while the result waits, then moves it to the callback; if nobody there
    // keeps it, the ad is freed.
    Release([ad = std::move(ad), onLoaded = std::move(onLoaded)]() mutable {
        if (onLoaded) onLoaded(std::move(ad), std::nullopt);
    });
}

bool ScriptedAdsSdk::CanShow(const FullScreenAd& ad) const {
    std::lock_guard lock(mutex);
    auto it = ads.find(&ad);
    // Same reused-address check as in IsBannerVisible: an entry left by a freed ad must not vouch
    // for a new one.
    if (it == ads.end() || it->second.ad.lock().get() != &ad) return false;
    return !it->second.shown && !it->second.expired && !ad.isDestroyed();
}

void ScriptedAdsSdk::Show(const std::shared_ptr<FullScreenAd>& ad, std::function<void(const Reward&)> onReward) {
    if (!ad) return;
    // CanShow locks the same mutex, which isn't recursive, so it has to run before the lock below.
    const bool showable = CanShow(*ad);
    std::lock_guard lock(mutex);
    Record({"Show", ad->kind(), ad->unitId()});
    if (!showable || showFails || openAd) {
        // An open ad decides the message even when this ad isn't ready either. The failure goes
        // straight to the worker, not through held.
        const AdError error{AdErrorCode::notReady, openAd ? "Another ad is open." : "The ad is not ready."};
        worker.Post([ad, error] { ad->RaiseFailedToOpen(error); });
        return;
    }
    ads[ad.get()].shown = true;
    worker.Post([ad] {
        ad->RaiseOpened();
        ad->RaiseImpression();
        ad->RaisePaid(AdValue{1500, "USD"});
    });
    OpenAd open{ad, std::move(onReward)};
    if (instant) {
        // rewardGranted is copied now, so changing the switch later doesn't affect this ad.
        worker.Post([this, open = std::move(open), watched = rewardGranted]() mutable { Finish(std::move(open), watched); });
    } else {
        openAd = std::move(open);
    }
}

void ScriptedAdsSdk::Destroy(FullScreenAd& ad) {
    std::lock_guard lock(mutex);
    Record({"Destroy", ad.kind(), ad.unitId()});
    ads.erase(&ad);
}

void ScriptedAdsSdk::LoadBanner(const std::shared_ptr<BannerView>& view, const AdRequest& request) {
    if (!view) return;
    std::lock_guard lock(mutex);
    Record({"LoadBanner", AdKind::Banner, view->unitId(), request, view->size(), view->position()});
    // Loading again replaces the entry, so the banner counts as neither loaded nor visible until
    // the new result arrives.
    banners[view.get()] = BannerEntry{view};
    const bool fills = Fills(AdKind::Banner);
    // A held load must not keep the banner alive; the task drops the result if the banner is gone
    // or destroyed by then.
    std::weak_ptr<BannerView> weak = view;
    Release([this, weak, fills] {
        std::shared_ptr<BannerView> banner = weak.lock();
        if (!banner || banner->isDestroyed()) return;
        if (fills) {
            {
                // This runs later on the worker, outside the lock taken above, so it locks for
                // itself. The scope ends before RaiseLoaded, leaving a handler free to call the
                // service.
                std::lock_guard inner(mutex);
                auto it = banners.find(banner.get());
                if (it != banners.end()) it->second.loaded = it->second.visible = true;  // shown once loaded
            }
            banner->RaiseLoaded();
        } else {
            banner->RaiseLoadFailed(noFillError);
        }
    });
}

void ScriptedAdsSdk::SetBannerVisible(BannerView& view, bool visible) {
    std::lock_guard lock(mutex);
    Record({visible ? "ShowBanner" : "HideBanner", AdKind::Banner, view.unitId(), {}, view.size(), view.position()});
    auto it = banners.find(&view);
    if (it != banners.end() && it->second.loaded) it->second.visible = visible;
}

void ScriptedAdsSdk::DestroyBanner(BannerView& view) {
    std::lock_guard lock(mutex);
    Record({"DestroyBanner", AdKind::Banner, view.unitId(), {}, view.size(), view.position()});
    banners.erase(&view);
}

void ScriptedAdsSdk::UpdateConsentInfo(const ConsentRequestParameters& parameters, ConsentCallback onDone) {
    std::lock_guard lock(mutex);
    AdsCall call{"UpdateConsentInfo"};
    // AdsCall has no consent field, so the tag is recorded as a request extra where a test can
    // read it.
    if (parameters.tagForUnderAgeOfConsent) call.request.AddExtra("tagForUnderAgeOfConsent", "true");
    Record(std::move(call));
    Release([onDone = std::move(onDone), error = consentUpdateError] {
        if (onDone) onDone(error);
    });
}

void ScriptedAdsSdk::LoadAndShowConsentFormIfRequired(ConsentCallback onDone) {
    std::lock_guard lock(mutex);
    if (consentRequired) {
        Record({"ShowConsentForm"});
        formShown = true;
    }
    // With consent not required the form is skipped: nothing is recorded, and a form error that
    // was set isn't reported.
    std::optional<FormError> error = consentRequired ? consentFormError : std::nullopt;
    Release([onDone = std::move(onDone), error = std::move(error)] {
        if (onDone) onDone(error);
    });
}

bool ScriptedAdsSdk::CanRequestAds() const {
    std::lock_guard lock(mutex);
    Record({"CanRequestAds"});
    return canRequestAds;
}

}  // namespace fc
