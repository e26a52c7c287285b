#pragma once

#include "services/ads/AdsSdk.h"

namespace fc {

// The service's consent form.
class ConsentForm {
public:
    // Loads and shows the form when the last status update said it is
    // required; onDone runs on the service's worker thread once the form is
    // dismissed (or at once when none was needed), with the form's error if any.
    static void LoadAndShowConsentFormIfRequired(AdsSdk::ConsentCallback onDone);
};

}  // namespace fc
