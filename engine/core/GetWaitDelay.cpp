#include "engine/core/GetWaitDelay.h"

#include "engine/platform/Log.h"

#include <cmath>
#include <string>

namespace fc {

WaitForSeconds& GetWaitDelay::GetWait(float seconds) {
    // A NaN key would break the map's ordering; negative waits mean "no wait".
    if (!std::isfinite(seconds) || seconds < 0.0f) {
        Log::Warning("GetWaitDelay::GetWait: bad duration " + std::to_string(seconds) + ", using 0");
        seconds = 0.0f;
    }
    return waitCache.try_emplace(seconds, seconds).first->second;
}

}  // namespace fc
