/*
 * Turns one script word into a switch on the installed ads service, using an empty error string as
 * the sign of success.
 */
#include "services/ads/AdsScriptCommand.h"

#include "services/ads/AdsSdk.h"

namespace fc {

bool ApplyAdsScriptCommand(const std::string& arg, std::string& error) {
    std::shared_ptr<AdsSdk> sdk = AdsSdk::Current();
    // The word is checked before the service, so a typo is reported as such even when nothing is
    // installed.
    if (arg != "fill" && arg != "nofill" && arg != "reward" && arg != "noreward") {
        error = "ads: expected fill, nofill, reward or noreward, got '" + arg + "'";
        return false;
    }
    if (!sdk) {
        error = "ads: no ads service is installed";
        return false;
    }
    if (arg == "fill" || arg == "nofill") {
        error = sdk->SetFill(arg == "fill");
    } else {
        error = sdk->SetRewardGranted(arg == "reward");
    }
    // Puts the command in front of the service's own reason.
    if (!error.empty()) error = "ads " + arg + ": " + error;
    return error.empty();
}

}  // namespace fc
