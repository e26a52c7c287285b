#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fc {

// An instant to the millisecond, seen at a fixed UTC offset (0 for UTC).
// Comparison and subtraction use the instant; the fields use the offset.
// Years 1 to 9999.
class DateTime {
public:
    DateTime() = default;  // 1970-01-01T00:00:00.000Z

    // Fields as seen at `utcOffsetMinutes`; nullopt when any field is out of range.
    static std::optional<DateTime> FromParts(int year, int month, int day, int hour = 0,
                                             int minute = 0, int second = 0, int millisecond = 0,
                                             int utcOffsetMinutes = 0);
    // Clamped to the supported years.
    static DateTime FromUnixMilliseconds(std::int64_t ms, int utcOffsetMinutes = 0);

    std::int64_t ToUnixMilliseconds() const { return unixMs; }
    int utcOffsetMinutes() const { return offsetMinutes; }
    DateTime ToUniversalTime() const { return FromUnixMilliseconds(unixMs, 0); }
    DateTime ToOffset(int utcOffsetMinutes) const { return FromUnixMilliseconds(unixMs, utcOffsetMinutes); }

    int year() const;
    int month() const;
    int day() const;
    int hour() const;
    int minute() const;
    int second() const;
    int millisecond() const;
    int dayOfWeek() const;  // 0 = Sunday

    // "2026-12-23T10:15:30.123Z", always in UTC.
    std::string ToIso8601() const;
    // Exactly the form ToIso8601 writes; anything else is nullopt.
    static std::optional<DateTime> ParseIso8601(std::string_view text);

    // yyyy yy MM M dd d HH H mm m ss s fff ff f; 'quoted' text and \x are
    // literal, as is every other character.
    std::string ToString(std::string_view format) const;

    DateTime operator+(std::chrono::milliseconds d) const;
    DateTime operator-(std::chrono::milliseconds d) const;
    DateTime& operator+=(std::chrono::milliseconds d) { return *this = *this + d; }
    DateTime& operator-=(std::chrono::milliseconds d) { return *this = *this - d; }
    std::chrono::milliseconds operator-(const DateTime& other) const {
        return std::chrono::milliseconds(unixMs - other.unixMs);
    }

    bool operator==(const DateTime& other) const { return unixMs == other.unixMs; }
    std::strong_ordering operator<=>(const DateTime& other) const { return unixMs <=> other.unixMs; }

    static constexpr std::int64_t minUnixMs = -62135596800000;  // 0001-01-01T00:00:00.000Z
    static constexpr std::int64_t maxUnixMs = 253402300799999;  // 9999-12-31T23:59:59.999Z

private:
    DateTime(std::int64_t ms, int offset) : unixMs(ms), offsetMinutes(offset) {}
    std::int64_t localMs() const { return unixMs + std::int64_t(offsetMinutes) * 60000; }

    std::int64_t unixMs = 0;
    int offsetMinutes = 0;
};

}  // namespace fc
