#pragma once

#include "services/ads/AdRequest.h"
#include "services/ads/AdTypes.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace fc {

class AdsSdk;

// The handlers of one full-screen ad. The service calls them on its worker
// thread; a game that touches its own state from them must hop to the main
// thread first (MainThreadQueue::Post).
struct FullScreenAdEvents {
    std::function<void()> opened;
    std::function<void()> closed;
    std::function<void(const AdError&)> failedToOpen;
    std::function<void()> impression;
    std::function<void()> clicked;
    std::function<void(const AdValue&)> paid;
};

// A loaded interstitial, rewarded, rewarded interstitial or app-open ad. The
// service creates it and hands it over in the load callback. One ad shows
// once; afterwards (or once destroyed, expired, or the service is gone)
// CanShowAd is false.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    FullScreenAd(AdKind kind, std::string unitId, ResponseInfo response, std::weak_ptr<AdsSdk> service);
    virtual ~FullScreenAd() = default;
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    AdKind kind() const { return adKind; }
    const std::string& unitId() const { return adUnitId; }
    const ResponseInfo& responseInfo() const { return response; }

    bool CanShowAd() const;
    // Releases the ad; it can no longer be shown and raises no more events.
    void Destroy();
    bool isDestroyed() const { return destroyed.load(); }

    // Replaces every handler at once (main thread).
    void SetEvents(FullScreenAdEvents handlers);

    // ---- raised by service implementations, on their worker thread ----
    void RaiseOpened();
    void RaiseClosed();
    void RaiseFailedToOpen(const AdError& error);
    void RaiseImpression();
    void RaiseClicked();
    void RaisePaid(const AdValue& value);

protected:
    // The kinds expose Show() or Show(onReward) over this.
    void ShowWith(std::function<void(const Reward&)> onReward);

    // The typed Load of each kind: asks the installed service and casts the ad.
    template <typename T>
    static void LoadAs(AdKind kind, const std::string& unitId, const AdRequest& request,
                       std::function<void(std::shared_ptr<T>, const std::optional<AdError>&)> onLoaded);

private:
    // Handlers are copied out under the lock and called outside it, so a
    // handler may replace the handlers or destroy the ad.
    FullScreenAdEvents Handlers() const;
    static void LoadUntyped(AdKind kind, const std::string& unitId, const AdRequest& request,
                            std::function<void(std::shared_ptr<FullScreenAd>, const std::optional<AdError>&)> onLoaded);

    const AdKind adKind;
    const std::string adUnitId;
    const ResponseInfo response;
    const std::weak_ptr<AdsSdk> service;
    mutable std::mutex mutex;
    FullScreenAdEvents events;
    std::atomic<bool> destroyed{false};
};

template <typename T>
void FullScreenAd::LoadAs(AdKind kind, const std::string& unitId, const AdRequest& request,
                          std::function<void(std::shared_ptr<T>, const std::optional<AdError>&)> onLoaded) {
    LoadUntyped(kind, unitId, request,
                [onLoaded = std::move(onLoaded)](std::shared_ptr<FullScreenAd> ad, const std::optional<AdError>& error) {
                    if (onLoaded) onLoaded(std::dynamic_pointer_cast<T>(ad), error);
                });
}

}  // namespace fc
