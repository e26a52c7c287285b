/*
 * Imitates an ads network on the desktop: a seeded draw decides each request when it is made, and
 * the result is posted to the worker thread after a delay. Load records the ad, Show lets a live,
 * unshown ad through while no other is open, and OnOverlayClosed posts the reward and the close
 * event. Banners take another path: changes to their map raise bannerVersion, and the banner layer
 * polls Snapshot for the visible ones. The mutex guards both maps, the random generator and the
 * counters, and worker tasks raise events without holding it.
 */
#include "services/ads/SimulatedAdsSdk.h"

#include "engine/platform/Log.h"
#include "services/ads/AdsConfig.h"
#include "services/ads/BannerView.h"
#include "services/ads/FullScreenAd.h"
#include "services/ads/SimulatedAdOverlay.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace fc {

namespace {

bool IsRewardedKind(AdKind kind) { return kind == AdKind::Rewarded || kind == AdKind::RewardedInterstitial; }

// Non-finite values are replaced before clamping, because comparisons with NaN are false and clamp
// would let it through. An infinite delay therefore becomes 1 second, while a finite 25 becomes
// 10.
SimulatedAdsSdk::Settings Sanitised(SimulatedAdsSdk::Settings s) {
    if (!std::isfinite(s.fillDelaySeconds)) s.fillDelaySeconds = 1.0f;
    if (!std::isfinite(s.fillRate)) s.fillRate = 1.0f;
    if (!std::isfinite(s.countdownSeconds)) s.countdownSeconds = 5.0f;
    s.fillDelaySeconds = std::clamp(s.fillDelaySeconds, 0.0f, 10.0f);
    s.fillRate = std::clamp(s.fillRate, 0.0f, 1.0f);
    s.countdownSeconds = std::clamp(s.countdownSeconds, 0.0f, 60.0f);
    return s;
}

}  // namespace

SimulatedAdsSdk::Settings SimulatedAdsSdk::SettingsFrom(const AdsConfig& config) {
    Settings s;
    s.fillDelaySeconds = config.simulated.fillDelaySeconds;
    s.fillRate = config.simulated.fillRate;
    s.seed = config.simulated.seed;
    s.countdownSeconds = config.simulated.countdownSeconds;
    return s;
}

// Members initialise in declaration order, and config is declared before random, so the seed is
// already set when it is read here.
SimulatedAdsSdk::SimulatedAdsSdk(Settings settings) : config(Sanitised(settings)), random(config.seed) {}

// Stop first: queued tasks point at this service's members.
SimulatedAdsSdk::~SimulatedAdsSdk() { worker.Stop(); }

// Replaces any fractional rate. Requests already made keep their outcome, since it is drawn at the
// time of the call.
std::string SimulatedAdsSdk::SetFill(bool fill) {
    std::lock_guard lock(mutex);
    config.fillRate = fill ? 1.0f : 0.0f;
    return {};
}

std::string SimulatedAdsSdk::SetRewardGranted(bool) {
    return "the simulated ads service rewards only an ad watched to the end of its countdown";
}

std::chrono::milliseconds SimulatedAdsSdk::Delay() const {
    return std::chrono::milliseconds(static_cast<long long>(std::lround(config.fillDelaySeconds * 1000.0f)));
}

// At rate 1 nothing is drawn and the seeded sequence stands still; below 1 each request uses up
// one value. At 0.3 a draw of 0.25 fills and one of 0.6 does not.
bool SimulatedAdsSdk::DrawFill() {
    if (config.fillRate >= 1.0f) return true;
    return random.value() < config.fillRate;
}

void SimulatedAdsSdk::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
    worker.Post(
        [onComplete = std::move(onComplete)] {
            if (onComplete) onComplete(InitializationStatus{true, "simulated ads service ready"});
        },
        Delay() / 2);
}

void SimulatedAdsSdk::Load(AdKind kind, const std::string& unitId, const AdRequest&, LoadCallback onLoaded) {
    std::lock_guard lock(mutex);
    // Entries hold weak pointers, so ads dropped by their owners leave dead entries behind until a
    // later load clears them.
    std::erase_if(ads, [](const auto& entry) { return entry.second.ad.expired(); });
    if (!DrawFill()) {
        worker.Post(
            [onLoaded = std::move(onLoaded)] {
                if (onLoaded) onLoaded(nullptr, AdError{AdErrorCode::noFill, "No fill."});
            },
            Delay());
        return;
    }
    std::shared_ptr<FullScreenAd> ad =
        MakeAd(kind, unitId, ResponseInfo{"simulated-" + std::to_string(nextResponse++), "simulated"});
    // The map holds the ad weakly. Until delivery the posted task owns it, then moves that
    // ownership to the callback, so an ad nobody keeps simply expires.
    ads[ad.get()] = AdEntry{ad};
    worker.Post(
        [ad = std::move(ad), onLoaded = std::move(onLoaded)]() mutable {
            if (onLoaded) onLoaded(std::move(ad), std::nullopt);
        },
        Delay());
}

bool SimulatedAdsSdk::CanShow(const FullScreenAd& ad) const {
    std::lock_guard lock(mutex);
    auto it = ads.find(&ad);
    // The key is a bare address, so the weak pointer must still lead to this same object; a dead
    // ad's entry must not vouch for a new ad at its address.
    return it != ads.end() && it->second.ad.lock().get() == &ad && !it->second.shown && !ad.isDestroyed();
}

void SimulatedAdsSdk::Show(const std::shared_ptr<FullScreenAd>& ad, std::function<void(const Reward&)> onReward) {
    if (!ad) return;
    // Asked before the lock below, because CanShow takes the same non-recursive mutex.
    const bool showable = CanShow(*ad);
    {
        std::lock_guard lock(mutex);
        if (!showable || adOpen) {
            const AdError error{AdErrorCode::notReady, adOpen ? "Another ad is open." : "The ad is not ready."};
            worker.Post([ad, error] { ad->RaiseFailedToOpen(error); });
            return;
        }
        // Marked before the overlay opens, so an ad gets one attempt even if no overlay can be
        // made.
        ads[ad.get()].shown = true;
        adOpen = true;
    }
    // The overlay's callbacks hold the service weakly, so a close or click after it is gone does
    // nothing.
    std::weak_ptr<SimulatedAdsSdk> self = std::static_pointer_cast<SimulatedAdsSdk>(shared_from_this());
    SimulatedAdOverlay::Options options;
    options.kind = ad->kind();
    options.unitId = ad->unitId();
    options.countdownSeconds = config.countdownSeconds;
    options.onClosed = [self, ad, onReward](bool completed) {
        if (auto sdk = self.lock()) sdk->OnOverlayClosed(ad, onReward, completed);
    };
    options.onClicked = [self, ad] {
        if (auto sdk = self.lock()) sdk->worker.Post([ad] { ad->RaiseClicked(); });
    };
    overlay = SimulatedAdOverlay::Open(std::move(options));
    if (!overlay) {
        Log::Warning("Simulated ads: no engine to draw the ad on; it closes at once");
        // Clears adOpen again, or later calls of Show would be refused. The ad gets its close
        // event without a reward.
        OnOverlayClosed(ad, {}, false);
        return;
    }
    worker.Post([ad] {
        ad->RaiseOpened();
        ad->RaiseImpression();
        ad->RaisePaid(AdValue{1200, "USD"});
    });
}

void SimulatedAdsSdk::OnOverlayClosed(const std::shared_ptr<FullScreenAd>& ad,
                                      std::function<void(const Reward&)> onReward, bool completed) {
    {
        std::lock_guard lock(mutex);
        adOpen = false;
    }
    // Worked out before the next statement moves onReward away.
    const bool rewarded = completed && onReward && IsRewardedKind(ad->kind());
    worker.Post([ad, onReward = std::move(onReward), rewarded] {
        if (rewarded) onReward(Reward{"reward", 1.0});
        ad->RaiseClosed();
    });
}

void SimulatedAdsSdk::Destroy(FullScreenAd& ad) {
    std::lock_guard lock(mutex);
    ads.erase(&ad);
}

void SimulatedAdsSdk::EnsureBannerLayer() {
    // Create returns null without an engine; bannerLayer then stays empty and the next LoadBanner
    // tries again.
    if (bannerLayer) return;
    std::weak_ptr<SimulatedAdsSdk> self = std::static_pointer_cast<SimulatedAdsSdk>(shared_from_this());
    bannerLayer = SimulatedBannerLayer::Create([self](std::uint64_t known, std::vector<SimulatedBanner>& out) {
        if (auto sdk = self.lock()) return sdk->Snapshot(known, out);
        out.clear();  // the service is gone: no banners, and one rebuild only
        return std::numeric_limits<std::uint64_t>::max();
    });
}

std::uint64_t SimulatedAdsSdk::Snapshot(std::uint64_t known, std::vector<SimulatedBanner>& out) const {
    std::lock_guard lock(mutex);
    // bannerVersion starts at 1 and the layer's version at 0, so the first call gets a full copy.
    if (known == bannerVersion) return known;
    std::vector<const BannerEntry*> visible;
    for (const auto& [key, entry] : banners) {
        if (entry.visible && !entry.view.expired()) visible.push_back(&entry);
    }
    // The map is ordered by address, so the entries are sorted by load order to give the boxes a
    // stable sequence.
    std::sort(visible.begin(), visible.end(), [](auto* a, auto* b) { return a->order < b->order; });
    out.clear();
    for (const BannerEntry* entry : visible) {
        if (auto view = entry->view.lock()) out.push_back({view->unitId(), view->size(), view->position()});
    }
    return bannerVersion;
}

void SimulatedAdsSdk::LoadBanner(const std::shared_ptr<BannerView>& view, const AdRequest&) {
    if (!view) return;
    // Must come before the lock: creating the layer calls Snapshot at once, which takes the same
    // mutex.
    EnsureBannerLayer();
    std::lock_guard lock(mutex);
    // Loading a known view again starts a fresh entry: the banner is hidden until the new load
    // succeeds and moves to the end of the order.
    banners[view.get()] = BannerEntry{view, nextBannerOrder++};
    ++bannerVersion;
    // Drawn here and not in the task, so the seed's sequence follows the order of calls and not
    // the worker's timing.
    const bool fills = DrawFill();
    std::weak_ptr<BannerView> weak = view;
    worker.Post(
        [this, weak, fills] {
            std::shared_ptr<BannerView> banner = weak.lock();
            if (!banner || banner->isDestroyed()) return;
            if (!fills) {
                banner->RaiseLoadFailed(AdError{AdErrorCode::noFill, "No fill."});
                return;
            }
            {
                std::lock_guard inner(mutex);
                auto it = banners.find(banner.get());
                if (it == banners.end()) return;
                it->second.loaded = it->second.visible = true;  // a banner shows once it has loaded
                ++bannerVersion;
            }
            // Raised after the inner lock is released, so a listener that calls back into the
            // service does not deadlock.
            banner->RaiseLoaded();
        },
        Delay());
}

void SimulatedAdsSdk::SetBannerVisible(BannerView& view, bool visible) {
    std::lock_guard lock(mutex);
    auto it = banners.find(&view);
    // Ignored until the banner has loaded. An unchanged state keeps the version, which spares the
    // layer a rebuild.
    if (it == banners.end() || !it->second.loaded || it->second.visible == visible) return;
    it->second.visible = visible;
    ++bannerVersion;
}

void SimulatedAdsSdk::DestroyBanner(BannerView& view) {
    std::lock_guard lock(mutex);
    if (banners.erase(&view)) ++bannerVersion;
}

void SimulatedAdsSdk::UpdateConsentInfo(const ConsentRequestParameters&, ConsentCallback onDone) {
    worker.Post(
        [onDone = std::move(onDone)] {
            if (onDone) onDone(std::nullopt);
        },
        Delay() / 2);
}

void SimulatedAdsSdk::LoadAndShowConsentFormIfRequired(ConsentCallback onDone) {
    worker.Post([onDone = std::move(onDone)] {
        if (onDone) onDone(std::nullopt);
    });
}

}  // namespace fc
