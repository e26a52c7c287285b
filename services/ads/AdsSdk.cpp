/*
 * Holds the process-wide ads service and creates the ad objects bound to it. Install, Current and
 * Uninstall share one pointer behind one mutex, so the service can be swapped while other threads
 * are asking for it. Ads refer back to their service weakly, so holding an ad does not keep a
 * replaced service alive.
 */
#include "services/ads/AdsSdk.h"

#include "services/ads/AppOpenAd.h"
#include "services/ads/InterstitialAd.h"
#include "services/ads/RewardedAd.h"
#include "services/ads/RewardedInterstitialAd.h"

#include <mutex>
#include <utility>

namespace fc {

namespace {

std::mutex& InstalledMutex() {
    static std::mutex mutex;
    return mutex;
}

// Returns a reference to the shared slot, so InstalledMutex must be held for as long as it is
// used.
std::shared_ptr<AdsSdk>& Installed() {
    static std::shared_ptr<AdsSdk> service;
    return service;
}

}  // namespace

void AdsSdk::Install(std::shared_ptr<AdsSdk> service) {
    // Declared outside the inner block so that it is released after the lock. Were the old service
    // destroyed under the lock, a call to Current during its teardown would deadlock on this
    // non-recursive mutex.
    std::shared_ptr<AdsSdk> previous;
    {
        std::lock_guard lock(InstalledMutex());
        previous = std::exchange(Installed(), std::move(service));
    }
    // The old service (and its worker) goes outside the lock.
}

// Returns an owning copy, so a caller can finish its call even if the service is replaced
// meanwhile.
std::shared_ptr<AdsSdk> AdsSdk::Current() {
    std::lock_guard lock(InstalledMutex());
    return Installed();
}

void AdsSdk::Uninstall() { Install(nullptr); }

// The references are to static strings and stay valid until program exit.
const std::string& AdsSdk::TestUnitId(AdKind kind) {
    static const std::string interstitial = "test-interstitial";
    static const std::string rewarded = "test-rewarded";
    static const std::string rewardedInterstitial = "test-rewarded-interstitial";
    static const std::string appOpen = "test-app-open";
    static const std::string banner = "test-banner";
    switch (kind) {
        case AdKind::Interstitial: return interstitial;
        case AdKind::Rewarded: return rewarded;
        case AdKind::RewardedInterstitial: return rewardedInterstitial;
        case AdKind::AppOpen: return appOpen;
        case AdKind::Banner: return banner;
    }
    return banner;
}

std::shared_ptr<FullScreenAd> AdsSdk::MakeAd(AdKind kind, const std::string& unitId, ResponseInfo response) {
    // Empty unless a shared_ptr owns this service, as Install's parameter requires.
    std::weak_ptr<AdsSdk> self = weak_from_this();
    switch (kind) {
        case AdKind::Interstitial: return std::make_shared<InterstitialAd>(kind, unitId, std::move(response), self);
        case AdKind::Rewarded: return std::make_shared<RewardedAd>(kind, unitId, std::move(response), self);
        case AdKind::RewardedInterstitial:
            return std::make_shared<RewardedInterstitialAd>(kind, unitId, std::move(response), self);
        case AdKind::AppOpen: return std::make_shared<AppOpenAd>(kind, unitId, std::move(response), self);
        // Banners are BannerView objects, not full-screen ads, so this kind gives null.
        case AdKind::Banner: break;
    }
    return nullptr;
}

}  // namespace fc
