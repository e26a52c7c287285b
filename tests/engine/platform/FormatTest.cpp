/*
 * Pins down the text that Format and ToStringInvariant produce. The first two tables hold finished
 * results, so their calls have already run when the loop compares them. Bad placeholders and
 * unsupported formats must still yield text and leave a warning; warnings are remembered per
 * format string, so the tests that count them call ResetFormatWarnings first. The last test turns
 * random bit patterns into text and parses them back.
 */
#include "engine/platform/Format.h"
#include "engine/platform/LogCapture.h"
#include "engine/platform/RandomGenerator.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace fc {
namespace {

TEST(FormatTest, PlaceholdersTakeTheirArgumentsInDefaultForm) {
    struct Case {
        std::string got, expected;
    };
    const std::string name = "Sergeant";
    // Floats print with the fewest digits that identify them at their own precision: 1.0f / 3.0f
    // gives 0.33333334, and 0.1f gives 0.1 without the tail it would show as a double. Very large
    // or small values switch to an exponent of at least two digits, and std::uint8_t counts as a
    // number, not a character.
    const Case cases[] = {
        {Format("{0} of {1}", 3, 5), "3 of 5"},
        {Format("{1}-{0}-{1}", "a", "b"), "b-a-b"},
        {Format("{0}", 1.5f), "1.5"},
        {Format("{0}", 2.0f), "2"},
        {Format("{0}", 0.1f), "0.1"},
        {Format("{0}", 0.1), "0.1"},
        {Format("{0}", 1.0f / 3.0f), "0.33333334"},
        {Format("{0}", -12.75), "-12.75"},
        {Format("{0}", 100000.0f), "100000"},
        {Format("{0}", 1e20f), "1E+20"},
        {Format("{0}", 1.5e-7f), "1.5E-07"},
        {Format("{0}", 0.0001f), "0.0001"},
        {Format("{0}", -0.0f), "-0"},
        {Format("{0}", std::numeric_limits<float>::quiet_NaN()), "NaN"},
        {Format("{0}", -std::numeric_limits<double>::infinity()), "-Infinity"},
        {Format("{0}", std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
        {Format("{0}", std::uint8_t(200)), "200"},
        {Format("{0}", true), "True"},
        {Format("Hello {0}!", name), "Hello Sergeant!"},
        {Format("{0}", std::string_view("ok")), "ok"},
        {Format("no placeholders"), "no placeholders"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(FormatTest, NumberFormatsPadAndRound) {
    struct Case {
        std::string got, expected;
    };
    // A run of zeros sets the least number of digits and the sign is not counted, so -5 becomes
    // -05. Rounding may carry into a new digit (999.999 gives 1000.00), and a negative that rounds
    // to zero loses its sign. Text and infinity ignore the number format.
    const Case cases[] = {
        {Format("{0:00}", 5), "05"},
        {Format("{0:00}", 123), "123"},
        {Format("{0:00}", -5), "-05"},
        {Format("{0:000}", 7), "007"},
        {Format("{0:D2}", 7), "07"},
        {Format("{0:d3}", 7), "007"},
        {Format("{0:D}", 42), "42"},
        {Format("{0:00}:{1:00}", 3, 9), "03:09"},
        {Format("{0:F1}", 3.14159f), "3.1"},
        {Format("{0:0.0}", 3.14159f), "3.1"},
        {Format("{0:F2}", 0.125), "0.13"},   // exact half: away from zero
        {Format("{0:F2}", 1.005), "1.00"},   // really 1.00499999...
        {Format("{0:F0}", 2.5), "3"},
        {Format("{0:F0}", -2.5), "-3"},
        {Format("{0:F2}", 999.999), "1000.00"},
        {Format("{0:F1}", -0.04), "0.0"},
        {Format("{0:F1}", 5), "5.0"},
        {Format("{0:F}", 1.0f), "1.00"},
        {Format("{0:0}", 9.5f), "10"},
        {Format("{0:00.00}", 3.14159), "03.14"},
        {Format("{0:0.##}", 1.5), "1.5"},
        {Format("{0:0.##}", 2.0), "2"},
        {Format("{0:N0}", 1234567), "1,234,567"},
        {Format("{0:#,##0}", -1234), "-1,234"},
        {Format("{0:N2}", 1234.5f), "1,234.50"},
        {Format("{0:F3}", 1e-300), "0.000"},
        {Format("{0:F1}", 1e22), "10000000000000000000000.0"},
        {Format("{0:F2}", std::numeric_limits<float>::infinity()), "Infinity"},
        {Format("{0:00}", "text"), "text"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(FormatTest, BracesEscapeAndAlignmentPads) {
    EXPECT_EQ(Format("{{0}}"), "{0}");
    // Read from the left: {{ gives a brace, {0} gives 7, and }} gives the closing brace.
    EXPECT_EQ(Format("{{{0}}}", 7), "{7}");
    EXPECT_EQ(Format("[{0,5}]", 42), "[   42]");
    EXPECT_EQ(Format("[{0,-5}]", "ab"), "[ab   ]");
    // The number format is applied before the padding: 2.25 rounds to 2.3, then three spaces fill
    // the width of 6.
    EXPECT_EQ(Format("[{0,6:F1}]", 2.25f), "[   2.3]");
}

TEST(FormatTest, BadPlaceholdersStayAsWrittenAndAreLoggedOncePerFormat) {
    struct Case {
        const char* format;
        const char* expected;
        const char* reason;
    };
    // A faulty placeholder is copied through and a valid one after it is still replaced, so {5} of
    // {0} gives {5} of 1.
    const Case cases[] = {
        {"{5} of {0}", "{5} of 1", "refers past"},
        {"cash {0", "cash {0", "unclosed"},
        {"a } b {0}", "a } b 1", "lone"},
        {"{x} {0}", "{x} 1", "not a placeholder"},
        {"{-1}", "{-1}", "not a placeholder"},
        {"{}", "{}", "not a placeholder"},
        {"{0,abc}", "{0,abc}", "alignment"},
        {"{ 0}", "{ 0}", "not a placeholder"},
        {"{99999999999}", "{99999999999}", "not a placeholder"},
        {"{0{1}", "{0{1}", "unclosed"},
    };
    // Without this, a format that had already warned would stay silent here and its count would be
    // 0.
    ResetFormatWarnings();
    for (const Case& c : cases) {
        LogCapture capture;
        EXPECT_EQ(Format(c.format, 1), c.expected) << c.format;
        // The repeat must give the same text without a second warning.
        EXPECT_EQ(Format(c.format, 1), c.expected) << c.format;
        EXPECT_EQ(capture.Count(LogLevel::Warning), 1u) << c.format;
        EXPECT_EQ(capture.Count(LogLevel::Warning, c.reason), 1u) << c.format;
    }
}

TEST(FormatTest, UnsupportedFormatWritesTheDefaultFormAndLogs) {
    ResetFormatWarnings();
    LogCapture capture;
    EXPECT_EQ(Format("{0:D2} ammo", 1.5f), "1.5 ammo");
    EXPECT_EQ(Format("{0:Q7} hp", 12), "12 hp");
    EXPECT_EQ(Format("{0:F999} x", 1.0), "1 x");
    EXPECT_EQ(capture.Count(LogLevel::Warning, "unsupported format"), 3u);
}

TEST(FormatTest, ShortestFormReadsBackAsTheSameFloat) {
    RandomGenerator rng(2024);
    for (int i = 0; i < 20000; ++i) {
        const float value = std::bit_cast<float>(rng.NextUInt());
        // NaN has many bit patterns but one text, so it could not be matched bit for bit.
        if (!std::isfinite(value)) continue;
        const std::string text = ToStringInvariant(value);
        // Comparing bits also catches a lost sign on -0, which == would accept. strtof rounds
        // straight to float, avoiding a second rounding through double.
        ASSERT_EQ(std::bit_cast<std::uint32_t>(std::strtof(text.c_str(), nullptr)), std::bit_cast<std::uint32_t>(value))
            << text;
    }
    for (int i = 0; i < 20000; ++i) {
        const double value = std::bit_cast<double>((std::uint64_t(rng.NextUInt()) << 32) | rng.NextUInt());
        if (!std::isfinite(value)) continue;
        const std::string text = ToStringInvariant(value);
        ASSERT_EQ(std::strtod(text.c_str(), nullptr), value) << text;
    }
}

}  // namespace
}  // namespace fc
