#pragma once

#include "services/ads/AdsSdk.h"

namespace fc {

// The player's consent status, kept by the installed service.
class ConsentInformation {
public:
    // Asks the service for the current status; onDone runs on its worker
    // thread with an error, or empty when the status is known.
    static void Update(const ConsentRequestParameters& parameters, AdsSdk::ConsentCallback onDone);
    // May the game request ads under the current consent? False without a service.
    static bool CanRequestAds();
};

}  // namespace fc
