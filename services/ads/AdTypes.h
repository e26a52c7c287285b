#pragma once

#include <cstdint>
#include <string>

namespace fc {

// The records the ads service hands to the game. Plain values, safe to copy
// between the service's worker thread and the main thread.

enum class AdKind { Interstitial, Rewarded, RewardedInterstitial, AppOpen, Banner };

// "interstitial", "rewarded", ... for logs and recorded calls.
const char* AdKindName(AdKind kind);

struct AdError {
    int code = 0;
    std::string message;

    // "No fill. (code 3)"
    std::string ToString() const;
};

// Error codes the stand-in services use.
struct AdErrorCode {
    static constexpr int internal = 0;
    static constexpr int invalidRequest = 1;
    static constexpr int noFill = 3;
    static constexpr int notReady = 4;
    static constexpr int noService = 5;
};

// What a watched rewarded ad pays out, as the ad network reports it.
struct Reward {
    std::string type;
    double amount = 0.0;
};

// Estimated earnings of one impression.
struct AdValue {
    std::int64_t valueMicros = 0;
    std::string currencyCode;
};

// Where an ad came from; printed in the "loaded with response" log lines.
struct ResponseInfo {
    std::string responseId;
    std::string adSource;

    std::string ToString() const;
};

struct InitializationStatus {
    bool ready = false;
    std::string description;
};

}  // namespace fc
