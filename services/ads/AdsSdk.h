#pragma once

#include "services/ads/AdRequest.h"
#include "services/ads/AdTypes.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace fc {

class BannerView;
class FullScreenAd;

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
};

struct FormError {
    int code = 0;
    std::string message;
};

// The mobile ads service the game talks to, as one interface with two
// implementations of ours: SimulatedAdsSdk (the window: delayed fills, ads
// drawn as overlays) and ScriptedAdsSdk (tests and scripts). Like a real
// service, every callback and event arrives on the service's WORKER THREAD,
// never inside the call that caused it; the game must hop to the main thread
// before it touches engine state.
//
// The game reaches the service through the static loads of the ad kinds
// (InterstitialAd::Load...), BannerView, ConsentInformation and ConsentForm,
// which all go to the installed service.
class AdsSdk : public std::enable_shared_from_this<AdsSdk> {
public:
    using LoadCallback = std::function<void(std::shared_ptr<FullScreenAd>, const std::optional<AdError>&)>;
    using ConsentCallback = std::function<void(const std::optional<FormError>&)>;

    virtual ~AdsSdk() = default;

    // The service the game uses; null until one is installed.
    static void Install(std::shared_ptr<AdsSdk> service);
    static std::shared_ptr<AdsSdk> Current();
    static void Uninstall();

    // The service's published test unit ids, one per kind. Always fill on a
    // real network; here they are just well-known names.
    static const std::string& TestUnitId(AdKind kind);

    virtual void Initialize(std::function<void(const InitializationStatus&)> onComplete) = 0;

    // ---- full-screen ads (through the kinds' static Load and their methods) ----
    virtual void Load(AdKind kind, const std::string& unitId, const AdRequest& request, LoadCallback onLoaded) = 0;
    virtual bool CanShow(const FullScreenAd& ad) const = 0;
    // onReward is empty for the kinds without a reward.
    virtual void Show(const std::shared_ptr<FullScreenAd>& ad, std::function<void(const Reward&)> onReward) = 0;
    virtual void Destroy(FullScreenAd& ad) = 0;

    // ---- banners (through BannerView) ----
    virtual void LoadBanner(const std::shared_ptr<BannerView>& view, const AdRequest& request) = 0;
    virtual void SetBannerVisible(BannerView& view, bool visible) = 0;
    virtual void DestroyBanner(BannerView& view) = 0;

    // ---- consent (through ConsentInformation and ConsentForm) ----
    virtual void UpdateConsentInfo(const ConsentRequestParameters& parameters, ConsentCallback onDone) = 0;
    virtual void LoadAndShowConsentFormIfRequired(ConsentCallback onDone) = 0;
    virtual bool CanRequestAds() const = 0;

    // ---- the script driver's switches (ads fill|nofill, ads reward|noreward) ----
    // Empty on success, else why this service cannot do it.
    virtual std::string SetFill(bool fill) = 0;
    virtual std::string SetRewardGranted(bool granted) = 0;

protected:
    // A new ad object of the kind, bound to this service.
    std::shared_ptr<FullScreenAd> MakeAd(AdKind kind, const std::string& unitId, ResponseInfo response);
};

}  // namespace fc
