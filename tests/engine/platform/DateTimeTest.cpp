/*
 * Builds instants from fields, raw milliseconds or text and reads them back by another route, so
 * that the conversions check each other. An instant is a count of milliseconds since 1970 in UTC,
 * and its calendar fields are derived from that count and an offset. Further cases push arithmetic
 * past both ends of the range, compare one instant at two offsets, and feed ParseIso8601 and
 * FromParts input they must refuse.
 */
#include "engine/platform/DateTime.h"
#include "engine/platform/RandomGenerator.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace fc {
namespace {

// For fields known to be valid: the result is unwrapped without a check, so rejected fields end
// the test with an exception. Omitted time fields mean midnight, and the offset stays at its
// default of UTC.
DateTime Utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return DateTime::FromParts(y, mo, d, h, mi, s, ms).value();
}

TEST(DateTimeTest, FieldsAndIsoTextOfAKnownInstant) {
    const DateTime t = Utc(2026, 12, 23, 10, 15, 30, 123);
    // 20810 whole days give 1797984000 s and 10:15:30 adds 36930 s, so the count is 1798020930 s
    // plus 123 ms.
    EXPECT_EQ(t.ToUnixMilliseconds(), 1798020930123);
    EXPECT_EQ(t.ToIso8601(), "2026-12-23T10:15:30.123Z");
    EXPECT_EQ(t.year(), 2026);
    EXPECT_EQ(t.month(), 12);
    EXPECT_EQ(t.day(), 23);
    EXPECT_EQ(t.hour(), 10);
    EXPECT_EQ(t.minute(), 15);
    EXPECT_EQ(t.second(), 30);
    EXPECT_EQ(t.millisecond(), 123);
    EXPECT_EQ(t.dayOfWeek(), 3);  // a Wednesday
    EXPECT_EQ(DateTime().ToIso8601(), "1970-01-01T00:00:00.000Z");
    // Fields before 1970 must round down, not toward zero: -1 ms is the last millisecond of the
    // previous day.
    EXPECT_EQ(DateTime::FromUnixMilliseconds(-1).ToIso8601(), "1969-12-31T23:59:59.999Z");
}

TEST(DateTimeTest, IsoTextRoundTripsAcrossTheWholeRange) {
    RandomGenerator rng(8601);
    const std::int64_t span = DateTime::maxUnixMs - DateTime::minUnixMs;
    for (int i = 0; i < 5000; ++i) {
        // Two 32-bit draws form one 64-bit number, reduced modulo the span while unsigned so that
        // the offset cannot be negative. The remainder stops at span - 1, so maxUnixMs itself is
        // not drawn and is checked after the loop.
        const std::int64_t ms =
            DateTime::minUnixMs + std::int64_t(((std::uint64_t(rng.NextUInt()) << 32) | rng.NextUInt()) % std::uint64_t(span));
        const DateTime t = DateTime::FromUnixMilliseconds(ms);
        const auto back = DateTime::ParseIso8601(t.ToIso8601());
        ASSERT_TRUE(back) << t.ToIso8601();
        ASSERT_EQ(back->ToUnixMilliseconds(), ms) << t.ToIso8601();
        const auto parts = DateTime::FromParts(t.year(), t.month(), t.day(), t.hour(), t.minute(), t.second(),
                                               t.millisecond());
        ASSERT_TRUE(parts);
        ASSERT_EQ(*parts, t);
    }
    EXPECT_EQ(DateTime::FromUnixMilliseconds(DateTime::minUnixMs).ToIso8601(), "0001-01-01T00:00:00.000Z");
    EXPECT_EQ(DateTime::FromUnixMilliseconds(DateTime::maxUnixMs).ToIso8601(), "9999-12-31T23:59:59.999Z");
}

TEST(DateTimeTest, ParserRejectsAnythingButTheExactForm) {
    const char* rejected[] = {
        "",
        "2026-12-23T10:15:30Z",
        "2026-12-23T10:15:30.123",
        "2026-12-23T10:15:30.12Z",
        "2026-12-23T10:15:30.1234Z",
        "2026-12-23T10:15:30.123Z ",
        " 2026-12-23T10:15:30.123Z",
        "2026-12-23T10:15:30.123Zjunk",
        "2026-12-23 10:15:30.123Z",
        "2026-12-23t10:15:30.123Z",
        "2026-12-23T10:15:30.123z",
        "2026-12-23T10:15:30,123Z",
        "2026-12-23T10:15:30.123+00:00",
        "2026/12/23T10:15:30.123Z",
        "2026-1-023T10:15:30.123Z",
        "+026-12-23T10:15:30.123Z",
        "-026-12-23T10:15:30.123Z",
        "2026-12-23T10:15:3a.123Z",
        "0000-01-01T00:00:00.000Z",
        "2026-00-10T00:00:00.000Z",
        "2026-13-10T00:00:00.000Z",
        "2026-04-31T00:00:00.000Z",
        "2026-02-29T00:00:00.000Z",
        "2100-02-29T00:00:00.000Z",
        "2026-12-00T00:00:00.000Z",
        "2026-12-23T24:00:00.000Z",
        "2026-12-23T23:60:00.000Z",
        "2026-12-23T23:59:60.000Z",
        "2026-12-23T10:15:30.123Z\n",
    };
    for (const char* text : rejected) EXPECT_FALSE(DateTime::ParseIso8601(text)) << text;
    // The text is 24 characters; a length of 25 takes in the trailing NUL, which must be refused
    // like other extra characters.
    EXPECT_FALSE(DateTime::ParseIso8601(std::string_view("2026-12-23T10:15:30.123Z\0", 25)));
    EXPECT_TRUE(DateTime::ParseIso8601("2024-02-29T23:59:59.999Z"));
    EXPECT_TRUE(DateTime::ParseIso8601("2000-02-29T00:00:00.000Z"));
}

TEST(DateTimeTest, CustomFormatsWriteTheLocalFields) {
    const DateTime t = Utc(2026, 3, 7, 9, 5, 4, 21);
    EXPECT_EQ(t.ToString("yyyyMMdd_HHmmss"), "20260307_090504");
    EXPECT_EQ(t.ToString("yyyyMMdd'T'HHmmss'Z'"), "20260307T090504Z");
    EXPECT_EQ(t.ToString("yyyyMMddTHHmmssZ"), "20260307T090504Z");
    EXPECT_EQ(t.ToString("HH:mm:ss.fff"), "09:05:04.021");
    // Fractions are cut, not rounded: 21 ms is 021, so f gives 0 and ff gives 02.
    EXPECT_EQ(t.ToString("d/M/yy H:m:s f ff"), "7/3/26 9:5:4 0 02");
    EXPECT_EQ(t.ToString("'yyyy' \\d"), "yyyy d");
    EXPECT_EQ(t.ToString(""), "");
    // 01:30 at +120 minutes is 23:30 UTC on the day before. ToString writes the local fields,
    // while ToIso8601 converts to UTC.
    const DateTime local = DateTime::FromParts(2026, 3, 7, 1, 30, 0, 0, 120).value();
    EXPECT_EQ(local.ToString("yyyy-MM-dd HH:mm"), "2026-03-07 01:30");
    EXPECT_EQ(local.ToIso8601(), "2026-03-06T23:30:00.000Z");
    EXPECT_EQ(local.utcOffsetMinutes(), 120);
    EXPECT_EQ(local, Utc(2026, 3, 6, 23, 30));  // the same instant
}

TEST(DateTimeTest, ArithmeticCrossesMonthsYearsAndLeapDays) {
    struct Case {
        DateTime start;
        std::chrono::milliseconds step;
        const char* expected;
    };
    // Steps too large for the range stop at its first or last instant instead of overflowing. The
    // 1970 case goes back one day and one millisecond, into the last millisecond of 30 December.
    const Case cases[] = {
        {Utc(2026, 12, 31, 23, 59, 59, 999), 1ms, "2027-01-01T00:00:00.000Z"},
        {Utc(2024, 2, 28, 12), 24h, "2024-02-29T12:00:00.000Z"},
        {Utc(2026, 2, 28, 12), 24h, "2026-03-01T12:00:00.000Z"},
        {Utc(2026, 3, 1), -1ms, "2026-02-28T23:59:59.999Z"},
        {Utc(1970, 1, 1), -86400001ms, "1969-12-30T23:59:59.999Z"},
        {Utc(2026, 1, 1), std::chrono::milliseconds(INT64_MAX), "9999-12-31T23:59:59.999Z"},
        {Utc(2026, 1, 1), std::chrono::milliseconds(INT64_MIN), "0001-01-01T00:00:00.000Z"},
    };
    for (const Case& c : cases) EXPECT_EQ((c.start + c.step).ToIso8601(), c.expected);
    DateTime t = Utc(2026, 12, 23);
    t += 36h;
    EXPECT_EQ(t - Utc(2026, 12, 23), 36h);
    t -= 1h;
    EXPECT_EQ(t.ToIso8601(), "2026-12-24T11:00:00.000Z");
    // INT64_MIN has no positive counterpart, so negating the step and adding it would overflow;
    // the subtraction must still clamp to the last instant.
    EXPECT_EQ((Utc(2026, 1, 1) - std::chrono::milliseconds(INT64_MIN)).ToIso8601(), "9999-12-31T23:59:59.999Z");
}

TEST(DateTimeTest, ComparisonFollowsTheInstant) {
    const DateTime a = Utc(2026, 5, 1);
    const DateTime b = a + 1ms;
    EXPECT_LT(a, b);
    EXPECT_GT(b, a);
    EXPECT_NE(a, b);
    EXPECT_EQ(a.ToOffset(-300), a);
    // Midnight UTC seen at -300 minutes is 19:00 on 30 April: the fields move, the instant does
    // not.
    EXPECT_EQ(a.ToOffset(-300).day(), 30);
}

TEST(DateTimeTest, FromPartsRejectsOutOfRangeFields) {
    EXPECT_FALSE(DateTime::FromParts(10000, 1, 1));
    EXPECT_FALSE(DateTime::FromParts(2026, 6, 31));
    EXPECT_FALSE(DateTime::FromParts(2026, 1, 1, 0, 0, 0, 1000));
    EXPECT_FALSE(DateTime::FromParts(2026, 1, 1, 0, 0, 0, -1));
    EXPECT_FALSE(DateTime::FromParts(2026, 1, 1, 0, 0, 0, 0, 24 * 60));
    EXPECT_FALSE(DateTime::FromParts(1, 1, 1, 0, 0, 0, 0, 60));  // before year 1 in UTC
}

}  // namespace
}  // namespace fc
