/*
 * Checks the two pieces of the wheel's settings that work without a scene: the grouping of digits
 * in prize and coin amounts, and the easing curve that slows the disc.
 */
#include "game/economy/FortuneWheelConfig.h"

#include <gtest/gtest.h>

namespace fc::test {
namespace {

TEST(FortuneWheelConfigText, GroupsDigitsInThrees) {
    struct Case {
        long long value;
        const char* text;
    };
    // 999 and 1000 sit on either side of the first comma, and -2500 checks that the sign is not
    // counted as a digit.
    const Case cases[] = {{0, "0"}, {999, "999"}, {1000, "1,000"}, {1234567, "1,234,567"}, {-2500, "-2,500"}};
    for (const Case& c : cases) EXPECT_EQ(FortuneWheelConfig::GetValueFormated(c.value), c.text);
}

TEST(EaseCurveTest, RunsFromZeroToOneAndHoldsOutside) {
    const EaseCurve curve = EaseCurve::EaseOut();
    EXPECT_FLOAT_EQ(curve.Evaluate(-1.0f), 0.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(2.0f), 1.0f);
    EXPECT_GT(curve.Evaluate(0.25f), 0.25f);  // ahead of a straight line: it slows to a stop
    float last = 0.0f;
    for (int i = 1; i <= 100; ++i) {
        const float v = curve.Evaluate(static_cast<float>(i) / 100.0f);
        EXPECT_GE(v, last) << i;  // never turns back
        last = v;
    }
}

}  // namespace
}  // namespace fc::test
