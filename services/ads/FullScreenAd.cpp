/*
 * Links one loaded ad to the service behind it and to the game's handlers. Load requests go to the
 * currently installed service, while showing, destroying and readiness checks go to the service
 * the ad was built with, held weakly so that an ad doesn't keep it alive. The service answers
 * through the Raise methods, which read the handlers set at that moment, so replacing them affects
 * later events only.
 */
#include "services/ads/FullScreenAd.h"

#include "services/ads/AdsSdk.h"

namespace fc {

FullScreenAd::FullScreenAd(AdKind kind, std::string unitId, ResponseInfo response, std::weak_ptr<AdsSdk> service)
    : adKind(kind), adUnitId(std::move(unitId)), response(std::move(response)), service(std::move(service)) {}

bool FullScreenAd::CanShowAd() const {
    if (destroyed) return false;
    std::shared_ptr<AdsSdk> sdk = service.lock();
    return sdk && sdk->CanShow(*this);
}

void FullScreenAd::Destroy() {
    // The exchange lets only the first call through, so the service is told once.
    if (destroyed.exchange(true)) return;
    {
        // destroyed is already set when the lock is taken, so a SetEvents running at the same time
        // either has its handlers cleared here or sees the flag and stores none.
        std::lock_guard lock(mutex);
        events = {};
    }
    if (std::shared_ptr<AdsSdk> sdk = service.lock()) sdk->Destroy(*this);
}

void FullScreenAd::SetEvents(FullScreenAdEvents handlers) {
    std::lock_guard lock(mutex);
    if (!destroyed) events = std::move(handlers);
}

FullScreenAdEvents FullScreenAd::Handlers() const {
    std::lock_guard lock(mutex);
    return events;
}

void FullScreenAd::RaiseOpened() {
    if (auto h = Handlers().opened) h();
}

void FullScreenAd::RaiseClosed() {
    if (auto h = Handlers().closed) h();
}

void FullScreenAd::RaiseFailedToOpen(const AdError& error) {
    if (auto h = Handlers().failedToOpen) h(error);
}

void FullScreenAd::RaiseImpression() {
    if (auto h = Handlers().impression) h();
}

void FullScreenAd::RaiseClicked() {
    if (auto h = Handlers().clicked) h();
}

void FullScreenAd::RaisePaid(const AdValue& value) {
    if (auto h = Handlers().paid) h(value);
}

void FullScreenAd::ShowWith(std::function<void(const Reward&)> onReward) {
    std::shared_ptr<AdsSdk> sdk = service.lock();
    if (!sdk || destroyed) {
        RaiseFailedToOpen({AdErrorCode::notReady, destroyed ? "The ad was destroyed." : "No ads service."});
        return;
    }
    // shared_from_this needs the ad to be owned by a shared_ptr already.
    sdk->Show(shared_from_this(), std::move(onReward));
}

void FullScreenAd::LoadUntyped(AdKind kind, const std::string& unitId, const AdRequest& request,
                               std::function<void(std::shared_ptr<FullScreenAd>, const std::optional<AdError>&)> onLoaded) {
    std::shared_ptr<AdsSdk> sdk = AdsSdk::Current();
    if (!sdk) {
        if (onLoaded) onLoaded(nullptr, AdError{AdErrorCode::noService, "No ads service is installed."});
        return;
    }
    sdk->Load(kind, unitId, request, std::move(onLoaded));
}

}  // namespace fc
