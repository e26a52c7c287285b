/*
 * Keeps one UTC instant and one local offset in atomics, so one thread can move the time while
 * others read it.
 */
#pragma once

#include "engine/platform/ClockSource.h"
#include "engine/platform/DateTime.h"

#include <atomic>
#include <chrono>

namespace fc {

// A clock that moves only when told, for tests and scripted runs.
class FakeClock : public ClockSource {
public:
    explicit FakeClock(DateTime utcNow = {}, int localOffsetMinutes = 0);

    void Set(DateTime utcNow) { nowMs = utcNow.ToUnixMilliseconds(); }
    void Advance(std::chrono::milliseconds d) { nowMs += d.count(); }
    void SetLocalOffsetMinutes(int minutes) { offsetMinutes = minutes; }

    std::int64_t UtcNowMilliseconds() const override { return nowMs; }
    // The instant passed in is ignored: one offset holds for all times until it is set again.
    int LocalOffsetMinutes(std::int64_t) const override { return offsetMinutes; }

private:
    std::atomic<std::int64_t> nowMs;
    std::atomic<int> offsetMinutes;
};

}  // namespace fc
