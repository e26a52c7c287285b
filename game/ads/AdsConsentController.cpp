/*
 * Runs the player's consent check as a chain of two service calls: Start requests a status update,
 * and only an update without an error leads on to the form. Both answers come back through OnMain,
 * so the handlers run on the main thread, and an error ends the chain with a log line.
 */
#include "game/ads/AdsConsentController.h"

#include "engine/core/Ref.h"
#include "engine/platform/Log.h"
#include "engine/platform/MainThreadQueue.h"
#include "services/ads/ConsentForm.h"
#include "services/ads/ConsentInformation.h"

namespace fc {

void AdsConsentController::Start() {
    ConsentRequestParameters parameters;
    parameters.tagForUnderAgeOfConsent = false;
    ConsentInformation::Update(parameters, OnMain(&AdsConsentController::OnConsentInfoUpdated));
}

void AdsConsentController::OnConsentInfoUpdated(const std::optional<FormError>& error) {
    if (error) {
        Log::Error("Consent information update failed: " + error->message);
        return;
    }
    ConsentForm::LoadAndShowConsentFormIfRequired(OnMain(&AdsConsentController::OnConsentFormDismissed));
}

void AdsConsentController::OnConsentFormDismissed(const std::optional<FormError>& error) {
    Log::Info("Consent form Required");
    if (error) {
        Log::Error("Consent form error: " + error->message);
        return;
    }
    // Asked for the service's sake; ads start on their own either way.
    (void)ConsentInformation::CanRequestAds();
}

AdsSdk::ConsentCallback AdsConsentController::OnMain(
    void (AdsConsentController::*handler)(const std::optional<FormError>&)) {
    Ref<AdsConsentController> self(this);
    return [self, handler](const std::optional<FormError>& error) {
        // The error is copied into the posted work because the reference need not outlive the
        // callback; self is resolved only on the main thread, just before the call.
        MainThreadQueue::Post([self, handler, error] {
            if (AdsConsentController* controller = self.get()) (controller->*handler)(error);
        });
    };
}

}  // namespace fc
