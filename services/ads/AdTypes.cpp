/*
 * Gives the ad records their text forms: fixed names for kinds, with "?" for a value outside the
 * enum, and one-line strings for errors and responses.
 */
#include "services/ads/AdTypes.h"

namespace fc {

const char* AdKindName(AdKind kind) {
    switch (kind) {
        case AdKind::Interstitial: return "interstitial";
        case AdKind::Rewarded: return "rewarded";
        case AdKind::RewardedInterstitial: return "rewarded interstitial";
        case AdKind::AppOpen: return "app open";
        case AdKind::Banner: return "banner";
    }
    return "?";
}

std::string AdError::ToString() const { return message + " (code " + std::to_string(code) + ")"; }

std::string ResponseInfo::ToString() const { return "{ id: " + responseId + ", source: " + adSource + " }"; }

}  // namespace fc
