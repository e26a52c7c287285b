/*
 * Pins down colour arithmetic on float channels and the conversions to byte colours, to hue,
 * saturation and value, and between gamma and linear light. Most conversions run over tables of
 * hand-worked values, and the byte and linear ones are also taken back again. Alpha needs watching
 * throughout: blending, sums and scaling treat it like the other channels, while the linear and
 * gamma curves must not touch it.
 */
#include "engine/math/Color.h"

#include <gtest/gtest.h>

#include "engine/math/Color32.h"
#include "tests/engine/math/MathExpect.h"

namespace fc {
namespace {

using test::Near;

TEST(Color, LerpClampsItsFactor) {
    EXPECT_TRUE(Near(Color::Lerp(Color::black, Color::white, 2), Color::white));
    EXPECT_TRUE(Near(Color::Lerp(Color::black, Color::white, -1), Color::black));
    EXPECT_TRUE(Near(Color::Lerp(Color::black, Color::white, 0.5f), {0.5f, 0.5f, 0.5f, 1}));
    EXPECT_TRUE(Near(Color::Lerp(Color::clear, Color::red, 0.25f), {0.25f, 0, 0, 0.25f}));
}

TEST(Color, OperatorsWorkPerChannel) {
    EXPECT_TRUE(Near(Color(1, 0.5f, 0.2f, 1) * Color(0.5f, 0.5f, 1, 0.5f), {0.5f, 0.25f, 0.2f, 0.5f}));
    // Sums are not clamped, so two opaque colours add up to an alpha of 2.
    EXPECT_TRUE(Near(Color::red + Color::green, {1, 1, 0, 2}));
    EXPECT_TRUE(Near(Color::white * 0.5f, {0.5f, 0.5f, 0.5f, 0.5f}));
}

// Each channel is limited to 0..1, scaled by 255 and rounded: 0.1 gives 25.5 and becomes 26.
// Truncating would turn 0.999 into 254 and 0.003 into 0.
TEST(Color, ToColor32RoundsAndClamps) {
    struct {
        Color in;
        Color32 expected;
    } cases[] = {
        {{1, 0.5f, 0, 1}, {255, 128, 0, 255}},
        {{2, -1, 0.2f, 0.1f}, {255, 0, 51, 26}},
        {{0.001f, 0.999f, 0.003f, 0}, {0, 255, 1, 0}},
    };
    for (const auto& c : cases) {
        Color32 out = c.in;
        EXPECT_EQ(out.r, c.expected.r);
        EXPECT_EQ(out.g, c.expected.g);
        EXPECT_EQ(out.b, c.expected.b);
        EXPECT_EQ(out.a, c.expected.a);
    }
    Color back = Color32(255, 0, 51, 255);
    EXPECT_TRUE(Near(back, {1, 0, 0.2f, 1}));
    Color32 mid = Color32::Lerp({0, 0, 0, 0}, {255, 100, 10, 255}, 0.5f);
    EXPECT_EQ(mid, Color32(128, 50, 5, 128));
    EXPECT_EQ(Color32::Lerp({0, 0, 0, 0}, {255, 100, 10, 255}, 3.0f), Color32(255, 100, 10, 255));
}

// Hue runs from 0 to 1 round the colour circle, so 1 is red again. The weakest channel is v * (1 -
// s): for s 0.5 and v 0.8 that is 0.4.
TEST(Color, HsvToRgb) {
    struct {
        float h, s, v;
        Color expected;
    } cases[] = {
        {0, 1, 1, Color::red},           {1.0f / 3, 1, 1, Color::green},      {2.0f / 3, 1, 1, Color::blue},
        {1.0f / 6, 1, 1, Color::yellow}, {0.5f, 0.5f, 0.8f, {0.4f, 0.8f, 0.8f}}, {0.7f, 0, 0.3f, {0.3f, 0.3f, 0.3f}},
        {1.0f, 1, 1, Color::red},        {5.0f / 6, 1, 0.5f, {0.5f, 0, 0.5f}},  {0.75f, 1, 1, {0.5f, 0, 1}},
    };
    for (const auto& c : cases) EXPECT_TRUE(Near(Color::HSVToRGB(c.h, c.s, c.v), c.expected)) << c.h;
    // With the last argument true a brightness above 1 survives; with false it is cut to 1.
    EXPECT_TRUE(Near(Color::HSVToRGB(0, 1, 2, true), {2, 0, 0, 1}));
    EXPECT_TRUE(Near(Color::HSVToRGB(0, 1, 2, false), {1, 0, 0, 1}));
}

// Hue must not come back negative: (1, 0, 0.5) lies 1/12 before red and reads as 11/12. Greys and
// black have no hue, so hue and saturation are both 0.
TEST(Color, RgbToHsv) {
    struct {
        Color in;
        float h, s, v;
    } cases[] = {
        {Color::red, 0, 1, 1},          {Color::blue, 2.0f / 3, 1, 1},      {{0.4f, 0.8f, 0.8f}, 0.5f, 0.5f, 0.8f},
        {Color::gray, 0, 0, 0.5f},      {Color::black, 0, 0, 0},            {{1, 0, 0.5f}, 11.0f / 12, 1, 1},
    };
    for (const auto& c : cases) {
        float h, s, v;
        Color::RGBToHSV(c.in, h, s, v);
        EXPECT_NEAR(h, c.h, 1e-5f);
        EXPECT_NEAR(s, c.s, 1e-5f);
        EXPECT_NEAR(v, c.v, 1e-5f);
    }
}

TEST(Color, LinearAndGammaLeaveAlphaAlone) {
    Color c = Color(0.5f, 1, 0, 0.5f).linear();
    EXPECT_TRUE(Near(c, {0.214041f, 1, 0, 0.5f}));
    EXPECT_TRUE(Near(c.gamma(), {0.5f, 1, 0, 0.5f}));
    EXPECT_NEAR(Color(0.2f, 0.4f, 0.6f).grayscale(), 0.299f * 0.2f + 0.587f * 0.4f + 0.114f * 0.6f, 1e-6f);
}

}  // namespace
}  // namespace fc
