/*
 * Checks that Clock takes its time from a replaceable source, adds a global offset to it and can
 * return to the system clock.
 */
#include "engine/platform/Clock.h"
#include "engine/platform/FakeClock.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;

namespace fc {
namespace {

class ClockTest : public ::testing::Test {
protected:
    // Source and offset are static, so leaving either changed would shift the time in later tests.
    void TearDown() override {
        Clock::UseSystemClock();
        Clock::SetOffset(0ms);
    }
};

TEST_F(ClockTest, FakeClockDrivesUtcAndLocalTime) {
    const DateTime start = DateTime::FromParts(2026, 12, 23, 23, 30).value();
    // The test keeps its own pointer to the source, so later changes to it show through Clock. 90
    // minutes after 23:30 is 01:00 on the next day.
    auto fake = std::make_shared<FakeClock>(start, 90);
    Clock::SetSource(fake);
    EXPECT_EQ(Clock::UtcNow(), start);
    EXPECT_EQ(Clock::UtcNow().utcOffsetMinutes(), 0);
    EXPECT_EQ(Clock::Now().ToString("yyyy-MM-dd HH:mm"), "2026-12-24 01:00");
    EXPECT_EQ(Clock::Now().utcOffsetMinutes(), 90);

    fake->Advance(24h + 250ms);
    EXPECT_EQ(Clock::UtcNow().ToIso8601(), "2026-12-24T23:30:00.250Z");
    fake->Set(DateTime::FromParts(2030, 1, 1).value());
    // -480 minutes is eight hours back, from midnight on 1 January to 16:00 on 31 December.
    fake->SetLocalOffsetMinutes(-480);
    EXPECT_EQ(Clock::Now().ToString("yyyy-MM-dd HH"), "2029-12-31 16");
}

TEST_F(ClockTest, SystemClockIsTheRealTimeAgain) {
    Clock::SetSource(std::make_shared<FakeClock>());
    EXPECT_EQ(Clock::UtcNow().year(), 1970);
    Clock::UseSystemClock();
    const auto real = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
    // Five seconds of slack cover the time between the two readings.
    EXPECT_NEAR(double(Clock::UtcNow().ToUnixMilliseconds()), double(real), 5000.0);
}

TEST_F(ClockTest, AnOffsetMovesUtcAndLocalReadingsOfAnySource) {
    const DateTime start = DateTime::FromParts(2026, 12, 23, 23, 30).value();
    Clock::SetSource(std::make_shared<FakeClock>(start, 60));
    Clock::SetOffset(24h + 1s);
    EXPECT_EQ(Clock::UtcNow().ToIso8601(), "2026-12-24T23:30:01.000Z");
    EXPECT_EQ(Clock::Now().ToString("yyyy-MM-dd HH:mm:ss"), "2026-12-25 00:30:01");
    // Replaces the earlier offset instead of adding to it: 23:30 less one hour is 22:30 on the
    // starting day.
    Clock::SetOffset(-1h);
    EXPECT_EQ(Clock::UtcNow().ToIso8601(), "2026-12-23T22:30:00.000Z");
    EXPECT_EQ(Clock::offset(), -1h);
}

}  // namespace
}  // namespace fc
