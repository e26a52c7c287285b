#pragma once

#include "engine/core/Behaviour.h"
#include "services/ads/AdsSdk.h"

#include <memory>
#include <optional>

namespace fc {

class ConsentForm;

// Asks the ads service for the player's consent status before the first
// frame and shows the consent form when the service says it is required.
// Ad loading does not wait for it.
class AdsConsentController : public Behaviour {
public:
    // Kept for the form the service may hand out; this controller never fills it.
    std::shared_ptr<ConsentForm> _consentForm;

    void Start() override;

private:
    void OnConsentInfoUpdated(const std::optional<FormError>& error);
    void OnConsentFormDismissed(const std::optional<FormError>& error);
    // Posts the service's worker-thread answer to the main thread, dropped if
    // this controller has gone by then.
    AdsSdk::ConsentCallback OnMain(void (AdsConsentController::*handler)(const std::optional<FormError>&));
};

}  // namespace fc
