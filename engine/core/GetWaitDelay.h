#pragma once

#include "engine/core/Routine.h"

#include <map>

namespace fc {

// Shared wait objects, one per duration, so timed routines create nothing
// new on repeated waits:  co_await GetWaitDelay::GetWait(1.5f);
class GetWaitDelay {
public:
    // Scaled game time. The reference stays valid for the whole process.
    static WaitForSeconds& GetWait(float seconds);

    static inline std::map<float, WaitForSeconds> waitCache;
};

}  // namespace fc
