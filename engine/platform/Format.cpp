/*
 * Expands composite format strings and turns numbers into text. FormatArgs scans the format from
 * left to right, ExpandPlaceholder splits a placeholder into index, alignment and pattern, and the
 * value is then rendered and padded. Numbers with a digit pattern become exact decimal digits that
 * are rounded and laid out as text; without a pattern they take their default form. A fault does
 * not stop the scan: one FormatProblem per call keeps the first reason, the output gets a
 * fallback, and the format is reported at the end. The set of reported formats is shared between
 * threads under its own mutex.
 */
#include "engine/platform/Format.h"

#include "engine/platform/Log.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <set>

namespace fc {

namespace {

constexpr int maxDecimals = 100;
constexpr int maxAlignment = 1000;
// Six digits always fit an int, so an index within this limit cannot overflow.
constexpr int maxIndexDigits = 6;

// A number as exact decimal digits, so rounding can be done on the digits
// themselves: halves go away from zero on the exact binary value (0.125 -> "0.13",
// 1.005 is really 1.00499... -> "1.00").
struct Decimal {
    bool negative = false;
    std::string integer;   // at least "0"
    std::string fraction;  // exact, may be empty
};

Decimal FromInteger(std::int64_t v) {
    Decimal d;
    d.negative = v < 0;
    // Negating the smallest int64 directly would overflow, so 1 is added before the negation and
    // again afterwards, unsigned: -5 becomes -(-4) + 1 = 5.
    const std::uint64_t magnitude = d.negative ? std::uint64_t(-(v + 1)) + 1 : std::uint64_t(v);
    d.integer = std::to_string(magnitude);
    return d;
}

Decimal FromFinite(double v, int decimals) {
    Decimal d;
    d.negative = std::signbit(v);
    const double magnitude = std::fabs(v);
    int exponent = 0;
    // Only the exponent is wanted: 0.125 is 0.5 * 2^-2, so exponent is -2 and the precision below
    // comes to at least 55 digits.
    std::frexp(magnitude, &exponent);
    // A double has at most 53 - exponent binary fraction digits, and 2^-n has
    // exactly n decimal digits, so this precision prints the value exactly.
    const int precision = std::min(1100, std::max(decimals + 1, 53 - exponent));
    // The extra room holds the 309 integer digits of the largest double and the point.
    std::string buffer(std::size_t(precision) + 330, '\0');
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                      std::chars_format::fixed, precision);
    buffer.resize(std::size_t(result.ptr - buffer.data()));
    const std::size_t point = buffer.find('.');
    d.integer = buffer.substr(0, point);
    if (point != std::string::npos) d.fraction = buffer.substr(point + 1);
    return d;
}

// Rounds to `decimals` fraction digits, halves away from zero.
void RoundTo(Decimal& d, int decimals) {
    const auto keep = std::size_t(decimals);
    // Short fractions are padded, so on every path the fraction ends with exactly `decimals`
    // digits.
    if (d.fraction.size() <= keep) {
        d.fraction.append(keep - d.fraction.size(), '0');
        return;
    }
    const bool up = d.fraction[keep] >= '5';
    d.fraction.resize(keep);
    if (!up) return;
    // The carry runs over integer and fraction as one string. For 9.96 at one decimal, "99" turns
    // to "00", a leading 1 makes "100", and the split, counted from the end, leaves "10" and "0".
    std::string digits = d.integer + d.fraction;
    int i = int(digits.size()) - 1;
    while (i >= 0 && digits[std::size_t(i)] == '9') digits[std::size_t(i--)] = '0';
    if (i < 0)
        digits.insert(digits.begin(), '1');
    else
        ++digits[std::size_t(i)];
    d.integer = digits.substr(0, digits.size() - keep);
    d.fraction = digits.substr(digits.size() - keep);
}

bool IsZero(const Decimal& d) {
    return d.integer.find_first_not_of('0') == std::string::npos &&
           d.fraction.find_first_not_of('0') == std::string::npos;
}

std::string Group(const std::string& integer) {
    std::string out;
    const std::size_t n = integer.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A comma goes where the number of digits left is a multiple of three: in "1234567" that
        // is before index 1 and index 4, giving "1,234,567".
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += integer[i];
    }
    return out;
}

struct Layout {
    int minIntegerDigits = 1;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool grouping = false;
};

// Rounding comes first, because a carry can add an integer digit and a small value can become
// zero, and both matter to the sign, the padding and the grouping that follow.
std::string Render(Decimal d, const Layout& layout) {
    RoundTo(d, layout.maxDecimals);
    while (int(d.fraction.size()) > layout.minDecimals && d.fraction.back() == '0') d.fraction.pop_back();
    // A value that rounds to zero prints without a sign: "-0.0" reads as a bug on screen.
    const bool negative = d.negative && !IsZero(d);
    std::string integer = d.integer;
    const std::size_t firstDigit = integer.find_first_not_of('0');
    // Leading zeros go, even the single one of 0.5, and the padding below adds back only what the
    // layout demands: "0.0" gives "0.5", "#.0" gives ".5".
    integer = firstDigit == std::string::npos ? "" : integer.substr(firstDigit);
    if (int(integer.size()) < layout.minIntegerDigits)
        integer.insert(0, std::size_t(layout.minIntegerDigits) - integer.size(), '0');
    // Grouping follows padding, so filled-in zeros are grouped too: 12 with "0,000" gives "0,012".
    if (layout.grouping) integer = Group(integer);
    std::string out = negative ? "-" : "";
    out += integer;
    if (!d.fraction.empty()) out += '.' + d.fraction;
    return out;
}

std::string NonFinite(double v) {
    if (std::isnan(v)) return "NaN";
    return v < 0 ? "-Infinity" : "Infinity";
}

// Shortest round-trip digits; fixed notation for exponents -5..14, like the
// usual "general" number form, else "1.5E+20".
template <typename T>
std::string Shortest(T v) {
    if (!std::isfinite(v)) return NonFinite(double(v));
    char buffer[64];
    // Without a precision, to_chars gives the fewest digits that read back as the same T. Only the
    // digits and the exponent are taken from it; the notation is rebuilt below.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific);
    const std::string_view text(buffer, std::size_t(result.ptr - buffer));
    const std::size_t e = text.find('e');
    const bool negative = text.front() == '-';
    std::string digits;
    for (char c : text.substr(0, e))
        if (c >= '0' && c <= '9') digits += c;
    int exponent = 0;
    // from_chars takes no leading '+', so that sign is stepped over, while a '-' is left for it to
    // read.
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(), exponent);
    std::string out = negative ? "-" : "";
    if (exponent >= 15 || exponent < -5) {
        out += digits[0];
        if (digits.size() > 1) out += '.' + digits.substr(1);
        out += exponent < 0 ? "E-" : "E+";
        const std::string magnitude = std::to_string(std::abs(exponent));
        // The exponent has at least two digits: 1.5e-7 gives "1.5E-07".
        if (magnitude.size() < 2) out += '0';
        return out + magnitude;
    }
    // 0.00012 has the digits "12" and exponent -4, so three zeros follow the point.
    if (exponent < 0) return out + "0." + std::string(std::size_t(-exponent - 1), '0') + digits;
    const auto integerDigits = std::size_t(exponent) + 1;
    // 1200 has the digits "12" and exponent 3, so four integer digits are due and two are filled
    // with zeros.
    if (digits.size() <= integerDigits) return out + digits + std::string(integerDigits - digits.size(), '0');
    return out + digits.substr(0, integerDigits) + '.' + digits.substr(integerDigits);
}

// An absent count takes the fallback, so "F" means "F2". Trailing characters or a count above
// maxDecimals give no value, which makes the caller report the format.
std::optional<int> ParseCount(std::string_view text, int fallback) {
    if (text.empty()) return fallback;
    int value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || value > maxDecimals) return {};
    return value;
}

// "0", "00.0", "#,##0.00", "0.##": zeros are required digits, '#' optional ones.
std::optional<Layout> ParseCustom(std::string_view pattern) {
    Layout layout;
    layout.minIntegerDigits = 0;
    bool afterPoint = false;
    for (char c : pattern) {
        if (c == '.' && !afterPoint) {
            afterPoint = true;
        } else if (c == '0' && !afterPoint) {
            ++layout.minIntegerDigits;
        } else if (c == '0' && layout.minDecimals == layout.maxDecimals) {
            // A required zero may not follow an optional '#': "0.0#" passes with 1 to 2 decimals,
            // while "0.#0" ends in the rejection below.
            ++layout.minDecimals;
            ++layout.maxDecimals;
        } else if (c == '#' && afterPoint) {
            ++layout.maxDecimals;
        } else if (c == '#') {
        } else if (c == ',' && !afterPoint) {
            layout.grouping = true;
        } else {
            return {};
        }
    }
    if (layout.maxDecimals > maxDecimals) return {};
    return layout;
}

struct FormatProblem {
    std::string reason;
    void Note(std::string why) {
        if (reason.empty()) reason = std::move(why);
    }
};

std::string FormatNumber(const FormatArg& arg, std::string_view pattern, FormatProblem& problem) {
    const bool isInteger = arg.kind == FormatArg::Kind::Int;
    auto defaultForm = [&] {
        if (isInteger) return std::to_string(arg.integer);
        // A float argument is held as a double; narrowing it back loses nothing and prints 0.1f as
        // "0.1" instead of the longer digits of the double.
        return arg.kind == FormatArg::Kind::Float ? Shortest(float(arg.real)) : Shortest(arg.real);
    };
    if (pattern.empty()) return defaultForm();
    // Infinity and NaN have no decimal digits, so they leave before the pattern is looked at.
    if (!isInteger && !std::isfinite(arg.real)) return NonFinite(arg.real);
    auto decimal = [&](int decimals) { return isInteger ? FromInteger(arg.integer) : FromFinite(arg.real, decimals); };

    // Clearing bit 0x20 folds ASCII lower case to upper. It alters other characters as well, hence
    // the separate range test in `standard`.
    const char letter = char(pattern[0] & ~0x20);
    const std::string_view count = pattern.substr(1);
    const bool standard = (pattern[0] >= 'A' && pattern[0] <= 'Z') || (pattern[0] >= 'a' && pattern[0] <= 'z');
    if (standard && letter == 'D' && isInteger) {
        // The sign does not count as a digit: -5 as "D3" gives "-005". "D0" still prints one
        // digit.
        if (auto digits = ParseCount(count, 1)) return Render(decimal(0), {std::max(1, *digits), 0, 0, false});
    } else if (standard && (letter == 'F' || letter == 'N')) {
        if (auto digits = ParseCount(count, 2)) return Render(decimal(*digits), {1, *digits, *digits, letter == 'N'});
    } else if (standard && (letter == 'G' || letter == 'R') && count.empty()) {
        return defaultForm();
    } else if (!standard) {
        if (auto layout = ParseCustom(pattern)) return Render(decimal(layout->maxDecimals), *layout);
    }
    // Reached by unknown letters, rejected counts and custom patterns, and also by "D" on a float.
    problem.Note("unsupported format \"" + std::string(pattern) + "\" for " + (isInteger ? "an integer" : "a float") +
                 "; written in its default form");
    return defaultForm();
}

std::string FormatValue(const FormatArg& arg, std::string_view pattern, FormatProblem& problem) {
    // A text ignores its pattern, and no problem is noted.
    if (arg.kind == FormatArg::Kind::Text) return std::string(arg.text);
    return FormatNumber(arg, pattern, problem);
}

// A positive alignment pads on the left, a negative one on the right: 42 becomes "   42" with 5
// and "42   " with -5. The width counts bytes, and longer text is not cut.
void Align(std::string& text, int alignment) {
    const auto width = std::size_t(std::abs(alignment));
    if (text.size() >= width) return;
    if (alignment > 0)
        text.insert(0, width - text.size(), ' ');
    else
        text.append(width - text.size(), ' ');
}

// The whole text must be a number. A leading '-' is accepted but a space is not, so "{0, 5}" has a
// bad alignment.
bool ParseInt(std::string_view text, int& out) {
    if (text.empty()) return false;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), out);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// Parses the inside of "{index[,alignment][:format]}"; writes the value or
// returns false with a reason.
bool ExpandPlaceholder(std::string_view inside, std::span<const FormatArg> args, std::string& out,
                       FormatProblem& problem) {
    // The pattern is split off first, so the comma in "{0:#,##0}" is not taken for an alignment.
    const std::size_t colon = inside.find(':');
    const std::string_view pattern = colon == std::string_view::npos ? std::string_view{} : inside.substr(colon + 1);
    std::string_view head = inside.substr(0, colon);
    int alignment = 0;
    if (const std::size_t comma = head.find(','); comma != std::string_view::npos) {
        if (!ParseInt(head.substr(comma + 1), alignment) || std::abs(alignment) > maxAlignment) {
            problem.Note("bad alignment in {" + std::string(inside) + "}; kept as written");
            return false;
        }
        head = head.substr(0, comma);
    }
    int index = 0;
    if (head.size() > std::size_t(maxIndexDigits) || head.find_first_not_of("0123456789") != std::string_view::npos ||
        !ParseInt(head, index)) {
        problem.Note("{" + std::string(inside) + "} is not a placeholder; kept as written");
        return false;
    }
    if (std::size_t(index) >= args.size()) {
        problem.Note("{" + std::string(inside) + "} refers past the " + std::to_string(args.size()) +
                     " argument(s); kept as written");
        return false;
    }
    // A bad pattern is noted in here but still yields a value, so the placeholder is replaced and
    // not kept.
    std::string value = FormatValue(args[std::size_t(index)], pattern, problem);
    Align(value, alignment);
    out += value;
    return true;
}

// Logs each faulty format once per process: formats are fixed texts, and a
// text shown every frame must not flood the log.
struct Reported {
    std::mutex mutex;
    std::set<std::string, std::less<>> formats;
};

Reported& ReportedFormats() {
    static Reported reported;
    return reported;
}

void ReportOnce(std::string_view format, const FormatProblem& problem) {
    auto& [mutex, reported] = ReportedFormats();
    {
        std::lock_guard lock(mutex);
        if (reported.contains(format)) return;
        // Bounds the memory; after the clear, a format seen before can be logged once more.
        if (reported.size() >= 1024) reported.clear();
        reported.emplace(format);
    }
    std::string shown(format.substr(0, 200));
    if (format.size() > 200) shown += "...";
    // Logged after the lock is released, because Log runs listeners on this thread, and one that
    // formats a faulty text would need the same mutex again.
    Log::Warning("Format: \"" + shown + "\": " + problem.reason);
}

}  // namespace

std::string FormatArgs(std::string_view format, std::span<const FormatArg> args) {
    std::string out;
    out.reserve(format.size() + 16);
    FormatProblem problem;
    std::size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        // Doubled braces are tested before single ones. In "{0}}}" the placeholder takes the first
        // '}' and the remaining pair gives one '}'.
        if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
            out += c;
            i += 2;
        } else if (c == '}') {
            problem.Note("a lone '}' (write \"}}\" for one); kept as written");
            out += c;
            ++i;
        } else if (c == '{') {
            // Stops at either brace: in "{a {0}" the search meets the second '{', so the first
            // stays as text and {0} is still expanded.
            const std::size_t close = format.find_first_of("{}", i + 1);
            if (close == std::string_view::npos || format[close] == '{') {
                problem.Note("an unclosed '{' (write \"{{\" for one); kept as written");
                out += c;
                ++i;
                continue;
            }
            const std::string_view inside = format.substr(i + 1, close - i - 1);
            // The scan goes on behind the placeholder, so braces inside an argument's text are not
            // expanded.
            if (!ExpandPlaceholder(inside, args, out, problem)) out += format.substr(i, close - i + 1);
            i = close + 1;
        } else {
            out += c;
            ++i;
        }
    }
    if (!problem.reason.empty()) ReportOnce(format, problem);
    return out;
}

void ResetFormatWarnings() {
    auto& [mutex, reported] = ReportedFormats();
    std::lock_guard lock(mutex);
    reported.clear();
}

std::string ToStringInvariant(float value) { return Shortest(value); }

std::string ToStringInvariant(double value) { return Shortest(value); }

}  // namespace fc
