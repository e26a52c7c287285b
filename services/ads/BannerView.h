#pragma once

#include "services/ads/AdRequest.h"
#include "services/ads/AdSize.h"
#include "services/ads/AdTypes.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace fc {

class AdsSdk;

// A banner slot on the screen, bound to the installed service when created.
// The service shows it as soon as it has loaded; Hide and Show only change
// whether it is visible. The loaded and load-failed events arrive on the
// service's worker thread.
class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    static std::shared_ptr<BannerView> Create(std::string unitId, AdSize size, AdPosition position);

    BannerView(std::string unitId, AdSize size, AdPosition position, std::weak_ptr<AdsSdk> service);
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    const std::string& unitId() const { return adUnitId; }
    const AdSize& size() const { return adSize; }
    AdPosition position() const { return adPosition; }

    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    void Destroy();
    bool isDestroyed() const { return destroyed.load(); }

    void SetOnLoaded(std::function<void()> handler);
    void SetOnLoadFailed(std::function<void(const AdError&)> handler);

    // ---- raised by service implementations, on their worker thread ----
    void RaiseLoaded();
    void RaiseLoadFailed(const AdError& error);

private:
    const std::string adUnitId;
    const AdSize adSize;
    const AdPosition adPosition;
    const std::weak_ptr<AdsSdk> service;
    std::mutex mutex;
    std::function<void()> onLoaded;
    std::function<void(const AdError&)> onLoadFailed;
    std::atomic<bool> destroyed{false};
};

}  // namespace fc
