#pragma once

#include <cstdint>

namespace fc {

// Where Clock gets the time from: the system, or a FakeClock in tests.
class ClockSource {
public:
    virtual ~ClockSource() = default;
    virtual std::int64_t UtcNowMilliseconds() const = 0;
    // The local UTC offset in effect at that instant.
    virtual int LocalOffsetMinutes(std::int64_t utcMs) const = 0;
};

}  // namespace fc
