/*
 * Forwards a banner's calls to the service it was bound to at creation and passes the service's
 * load results to the game's handlers. The service is held weakly and locked for each call, so a
 * banner can outlive it. The mutex guards the two handlers, while the atomic destroyed flag turns
 * later calls into no-ops.
 */
#include "services/ads/BannerView.h"

#include "services/ads/AdsSdk.h"

namespace fc {

// A service installed later is not picked up; this banner stays with the one current now, or with
// none.
std::shared_ptr<BannerView> BannerView::Create(std::string unitId, AdSize size, AdPosition position) {
    return std::make_shared<BannerView>(std::move(unitId), size, position, AdsSdk::Current());
}

BannerView::BannerView(std::string unitId, AdSize size, AdPosition position, std::weak_ptr<AdsSdk> service)
    : adUnitId(std::move(unitId)), adSize(size), adPosition(position), service(std::move(service)) {}

void BannerView::LoadAd(const AdRequest& request) {
    std::shared_ptr<AdsSdk> sdk = service.lock();
    if (destroyed) return;
    if (!sdk) {
        // With no service there is no worker thread either, so the handler runs on the caller's
        // thread before LoadAd returns.
        RaiseLoadFailed({AdErrorCode::noService, "No ads service is installed."});
        return;
    }
    // shared_from_this needs the view to be owned by a shared_ptr, as Create arranges; otherwise
    // it throws.
    sdk->LoadBanner(shared_from_this(), request);
}

void BannerView::Show() {
    if (destroyed) return;
    if (std::shared_ptr<AdsSdk> sdk = service.lock()) sdk->SetBannerVisible(*this, true);
}

void BannerView::Hide() {
    if (destroyed) return;
    if (std::shared_ptr<AdsSdk> sdk = service.lock()) sdk->SetBannerVisible(*this, false);
}

void BannerView::Destroy() {
    // The exchange lets only the first caller through, so the service is told once. Setting the
    // flag before taking the lock means a handler set at the same moment is either cleared below
    // or refused by its setter.
    if (destroyed.exchange(true)) return;
    {
        std::lock_guard lock(mutex);
        onLoaded = nullptr;
        onLoadFailed = nullptr;
    }
    if (std::shared_ptr<AdsSdk> sdk = service.lock()) sdk->DestroyBanner(*this);
}

void BannerView::SetOnLoaded(std::function<void()> handler) {
    std::lock_guard lock(mutex);
    if (!destroyed) onLoaded = std::move(handler);
}

void BannerView::SetOnLoadFailed(std::function<void(const AdError&)> handler) {
    std::lock_guard lock(mutex);
    if (!destroyed) onLoadFailed = std::move(handler);
}

void BannerView::RaiseLoaded() {
    // The handler is copied under the lock and called outside it, so it may itself set handlers or
    // destroy the banner without deadlocking.
    std::function<void()> handler;
    {
        std::lock_guard lock(mutex);
        handler = onLoaded;
    }
    if (handler) handler();
}

void BannerView::RaiseLoadFailed(const AdError& error) {
    std::function<void(const AdError&)> handler;
    {
        std::lock_guard lock(mutex);
        handler = onLoadFailed;
    }
    if (handler) handler(error);
}

}  // namespace fc
