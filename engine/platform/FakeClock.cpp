/*
 * Converts the starting UTC time to Unix milliseconds once, at construction.
 */
#include "engine/platform/FakeClock.h"

namespace fc {

FakeClock::FakeClock(DateTime utcNow, int localOffsetMinutes)
    : nowMs(utcNow.ToUnixMilliseconds()), offsetMinutes(localOffsetMinutes) {}

}  // namespace fc
