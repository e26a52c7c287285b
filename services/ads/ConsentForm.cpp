/*
 * Passes the consent form request to the installed service, or reports noService through the
 * callback, on the caller's thread, when there is none.
 */
#include "services/ads/ConsentForm.h"

namespace fc {

void ConsentForm::LoadAndShowConsentFormIfRequired(AdsSdk::ConsentCallback onDone) {
    std::shared_ptr<AdsSdk> sdk = AdsSdk::Current();
    if (!sdk) {
        if (onDone) onDone(FormError{AdErrorCode::noService, "No ads service is installed."});
        return;
    }
    sdk->LoadAndShowConsentFormIfRequired(std::move(onDone));
}

}  // namespace fc
