/*
 * Converts between UTC milliseconds and calendar fields, and formats and parses them. The stored
 * instant stays in UTC; the field getters shift it by the offset, then take the day number or the
 * milliseconds within that day. FromParts goes the other way and rejects values out of range,
 * while FromUnixMilliseconds clamps them, and the arithmetic operators rely on that clamping.
 * Parsing ends in FromParts, so text obeys the same ranges.
 */
#include "engine/platform/DateTime.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace fc {

namespace {

constexpr std::int64_t msPerDay = 86400000;
constexpr int maxOffsetMinutes = 18 * 60;

// Civil-calendar conversions after Howard Hinnant's public-domain
// "chrono-compatible low-level date algorithms": exact for the proleptic
// Gregorian calendar without tables.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day last, so January and February belong
    // to the year before. For 1970-01-01, y becomes 1969, era 4, yoe 369, doy 306 and doe 135080;
    // 4 * 146097 + 135080 - 719468 gives day 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + std::int64_t(doe) - 719468;
}

struct Civil {
    int year;
    int month;
    int day;
};

// The inverse of DaysFromCivil. Day 0 becomes 719468, which splits into era 4 and doe 135080, then
// yoe 369 and doy 306; mp 10 means January, so the year 1969 is raised by one to give 1970-01-01.
Civil CivilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {int(std::int64_t(yoe) + era * 400 + (m <= 2)), int(m), int(d)};
}

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeapYear(y) ? 29 : days[m - 1];
}

// Rounds toward negative infinity, where plain division rounds toward zero. One millisecond before
// 1970 is thus day -1, and MsOfDay gives 86399999, or 23:59:59.999, instead of a negative time.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

std::int64_t MsOfDay(std::int64_t localMs) { return localMs - FloorDiv(localMs, msPerDay) * msPerDay; }

std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    // A sum can only overflow when both operands have the same sign, so the sign of b tells which
    // end was passed.
    if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? DateTime::maxUnixMs : DateTime::minUnixMs;
    return sum;
}

// The width is a minimum: 5 at width 2 gives "05", while 12 at width 1 still gives "12".
void AppendPadded(std::string& out, int value, int width) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
    out += buffer;
}

// Reads exactly `count` ASCII digits at `at`.
bool ReadDigits(std::string_view text, std::size_t at, std::size_t count, int& out) {
    out = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        out = out * 10 + (text[i] - '0');
    }
    return true;
}

}  // namespace

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                                            int millisecond, int utcOffsetMinutes) {
    // The month is tested before the day because DaysInMonth uses it as an array index.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999 || std::abs(utcOffsetMinutes) > maxOffsetMinutes)
        return std::nullopt;
    const std::int64_t local = DaysFromCivil(year, unsigned(month), unsigned(day)) * msPerDay +
                               ((hour * 60 + minute) * 60 + second) * std::int64_t(1000) + millisecond;
    // The fields are local, so the offset is subtracted: 12:00 at +120 minutes is 10:00 UTC. This
    // can push a valid date out of range, as with midnight on 0001-01-01 at +60, hence the second
    // check.
    const std::int64_t utc = local - std::int64_t(utcOffsetMinutes) * 60000;
    if (utc < minUnixMs || utc > maxUnixMs) return std::nullopt;
    return DateTime(utc, utcOffsetMinutes);
}

DateTime DateTime::FromUnixMilliseconds(std::int64_t ms, int utcOffsetMinutes) {
    return DateTime(std::clamp(ms, minUnixMs, maxUnixMs),
                    std::clamp(utcOffsetMinutes, -maxOffsetMinutes, maxOffsetMinutes));
}

int DateTime::year() const { return CivilFromDays(FloorDiv(localMs(), msPerDay)).year; }
int DateTime::month() const { return CivilFromDays(FloorDiv(localMs(), msPerDay)).month; }
int DateTime::day() const { return CivilFromDays(FloorDiv(localMs(), msPerDay)).day; }
int DateTime::hour() const { return int(MsOfDay(localMs()) / 3600000); }
int DateTime::minute() const { return int(MsOfDay(localMs()) / 60000 % 60); }
int DateTime::second() const { return int(MsOfDay(localMs()) / 1000 % 60); }
int DateTime::millisecond() const { return int(MsOfDay(localMs()) % 1000); }

int DateTime::dayOfWeek() const {
    const std::int64_t days = FloorDiv(localMs(), msPerDay);
    // Adding 7 lifts the negative remainder of days before 1970: day -1 gives (-1 + 7 + 4) % 7 =
    // 3, a Wednesday.
    return int((days % 7 + 7 + 4) % 7);  // 1970-01-01 was a Thursday
}

std::string DateTime::ToIso8601() const {
    return ToUniversalTime().ToString("yyyy-MM-dd'T'HH:mm:ss.fff'Z'");
}

std::optional<DateTime> DateTime::ParseIso8601(std::string_view text) {
    constexpr std::string_view shape = "dddd-dd-ddTdd:dd:dd.dddZ";
    // The exact length keeps all the fixed positions read below inside the text.
    if (text.size() != shape.size()) return std::nullopt;
    for (std::size_t i = 0; i < shape.size(); ++i)
        if (shape[i] != 'd' && text[i] != shape[i]) return std::nullopt;
    int y, mo, d, h, mi, s, ms;
    if (!ReadDigits(text, 0, 4, y) || !ReadDigits(text, 5, 2, mo) || !ReadDigits(text, 8, 2, d) ||
        !ReadDigits(text, 11, 2, h) || !ReadDigits(text, 14, 2, mi) || !ReadDigits(text, 17, 2, s) ||
        !ReadDigits(text, 20, 3, ms))
        return std::nullopt;
    // Digits in the right places can still name no real date; "2026-02-30" is refused here.
    return FromParts(y, mo, d, h, mi, s, ms, 0);
}

std::string DateTime::ToString(std::string_view format) const {
    const Civil date = CivilFromDays(FloorDiv(localMs(), msPerDay));
    const std::int64_t msOfDay = MsOfDay(localMs());
    const int h = int(msOfDay / 3600000);
    const int mi = int(msOfDay / 60000 % 60);
    const int s = int(msOfDay / 1000 % 60);
    const int ms = int(msOfDay % 1000);

    std::string out;
    std::size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c == '\'') {
            const std::size_t close = format.find('\'', i + 1);
            // An unclosed quote takes the rest of the format as literal text, and an empty pair
            // adds nothing.
            const std::size_t end = close == std::string_view::npos ? format.size() : close;
            out += format.substr(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        if (c == '\\') {
            // A backslash at the very end is dropped.
            if (i + 1 < format.size()) out += format[i + 1];
            i += 2;
            continue;
        }
        std::size_t run = 1;
        while (i + run < format.size() && format[i + run] == c) ++run;
        // Long runs are split greedily: "yyyyyy" is yyyy then yy.
        auto take = [&](std::size_t most) { return std::min(run, most); };
        std::size_t used = 1;
        switch (c) {
            case 'y':
                // Three letters are handled as yy then y, since only a run of four or more gives
                // the full year.
                used = run >= 4 ? 4 : take(2);
                if (used == 4)
                    AppendPadded(out, date.year, 4);
                else
                    AppendPadded(out, date.year % 100, int(used));
                break;
            case 'M': used = take(2); AppendPadded(out, date.month, int(used)); break;
            case 'd': used = take(2); AppendPadded(out, date.day, int(used)); break;
            case 'H': used = take(2); AppendPadded(out, h, int(used)); break;
            case 'm': used = take(2); AppendPadded(out, mi, int(used)); break;
            case 's': used = take(2); AppendPadded(out, s, int(used)); break;
            case 'f': {
                used = take(3);
                int value = ms;
                // Drops trailing digits without rounding: 129 ms prints as "129", "12" or "1" for
                // fff, ff or f.
                for (std::size_t k = used; k < 3; ++k) value /= 10;
                AppendPadded(out, value, int(used));
                break;
            }
            default: out += c; break;
        }
        i += used;
    }
    return out;
}

DateTime DateTime::operator+(std::chrono::milliseconds d) const {
    return FromUnixMilliseconds(SaturatingAdd(unixMs, d.count()), offsetMinutes);
}

DateTime DateTime::operator-(std::chrono::milliseconds d) const {
    // INT64_MIN has no positive counterpart to negate to. Subtracting it moves far into the
    // future, so the result is the latest instant.
    if (d.count() == INT64_MIN) return FromUnixMilliseconds(maxUnixMs, offsetMinutes);
    return *this + std::chrono::milliseconds(-d.count());
}

}  // namespace fc
