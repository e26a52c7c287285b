#pragma once

#include "engine/platform/ClockSource.h"
#include "engine/platform/DateTime.h"

#include <chrono>
#include <memory>

namespace fc {

// The only reader of the wall clock in the game. Safe from any thread.
class Clock {
public:
    static DateTime UtcNow();
    static DateTime Now();  // local time, with its UTC offset

    // nullptr returns to the system clock.
    static void SetSource(std::shared_ptr<ClockSource> source);
    static void UseSystemClock() { SetSource(nullptr); }

    // Moves every reading by `offset` from whatever the source says, so a
    // scripted run can pass wall-clock rules (a daily spin) without waiting.
    static void SetOffset(std::chrono::milliseconds offset);
    static std::chrono::milliseconds offset();
};

}  // namespace fc
