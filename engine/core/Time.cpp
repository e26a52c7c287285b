/*
 * Filters what is stored as the time scale and puts the shared clock fields back to their start
 * values.
 */
#include "engine/core/Time.h"

#include "engine/platform/Log.h"

#include <cmath>
#include <string>

namespace fc {

TimeScale& TimeScale::operator=(float scale) {
    // The isfinite test is needed for NaN, which compares false with everything and would pass
    // scale < 0.
    if (!std::isfinite(scale) || scale < 0.0f) {
        Log::Warning("Time::timeScale must be a finite value >= 0; got " + std::to_string(scale) + ", using 0");
        value = 0.0f;
    } else {
        value = scale;
    }
    return *this;
}

void Time::Reset() {
    deltaTime = 0.0f;
    unscaledDeltaTime = 0.0f;
    fixedDeltaTime = 0.02f;
    fixedUnscaledDeltaTime = 0.02f;
    maximumDeltaTime = 0.3333f;
    time = 0.0f;
    unscaledTime = 0.0f;
    fixedTime = 0.0f;
    realtimeSinceStartup = 0.0f;
    frameCount = 0;
    inFixedTimeStep = false;
    timeScale = 1.0f;
}

}  // namespace fc
