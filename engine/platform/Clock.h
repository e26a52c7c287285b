#pragma once

#include "engine/platform/ClockSource.h"
#include "engine/platform/DateTime.h"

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
};

}  // namespace fc
