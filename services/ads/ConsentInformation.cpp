/*
 * Forwards both consent calls to whichever service AdsSdk::Current returns at that moment; with
 * none installed, Update reports noService before it returns, on the caller's thread instead of a
 * worker.
 */
#include "services/ads/ConsentInformation.h"

namespace fc {

void ConsentInformation::Update(const ConsentRequestParameters& parameters, AdsSdk::ConsentCallback onDone) {
    std::shared_ptr<AdsSdk> sdk = AdsSdk::Current();
    if (!sdk) {
        if (onDone) onDone(FormError{AdErrorCode::noService, "No ads service is installed."});
        return;
    }
    sdk->UpdateConsentInfo(parameters, std::move(onDone));
}

bool ConsentInformation::CanRequestAds() {
    std::shared_ptr<AdsSdk> sdk = AdsSdk::Current();
    return sdk && sdk->CanRequestAds();
}

}  // namespace fc
