/*
 * Holds the scalar helpers to exact edge cases: halves, negative input, angles across 0, empty
 * ranges and the ends of the int range. Most tests loop over a small table and print the input on
 * failure, so a broken row can be told from its neighbours. The SmoothDamp tests differ in that
 * the function keeps its state in the caller's velocity variable, which has to be carried from one
 * frame to the next and reset before an unrelated run.
 */
#include "engine/math/Mathf.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fc {
namespace {

struct Case2 {
    float a, b, expected;
};
// t is simply the third argument: a blend factor for LerpAngle, the value to locate for
// InverseLerp, the largest step for MoveTowards.
struct Case3 {
    float a, b, t, expected;
};

// Halves go to the even side, so 2.5 gives 2 but 3.5 gives 4. The row 0.49999997 catches rounding
// done as floor(x + 0.5), because that sum already rounds up to 1 in float.
TEST(Mathf, RoundHalvesGoToTheEvenNeighbour) {
    struct {
        float value;
        int expected;
    } cases[] = {{2.5f, 2},  {3.5f, 4},   {-2.5f, -2}, {-3.5f, -4},        {0.5f, 0}, {1.5f, 2}, {-0.5f, 0},
                 {2.4f, 2},  {2.6f, 3},   {-2.6f, -3}, {0.49999997f, 0},   {7.0f, 7}, {-0.4f, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(Mathf::RoundToInt(c.value), c.expected) << c.value;
        EXPECT_EQ(Mathf::Round(c.value), static_cast<float>(c.expected)) << c.value;
    }
}

TEST(Mathf, FloorAndCeilToIntFollowTheNumberLine) {
    EXPECT_EQ(Mathf::FloorToInt(-1.5f), -2);
    EXPECT_EQ(Mathf::CeilToInt(-1.5f), -1);
    EXPECT_EQ(Mathf::FloorToInt(1.5f), 1);
    EXPECT_EQ(Mathf::CeilToInt(1.01f), 2);
}

// The result lies above -180 and up to 180, so a half turn reads as +180 in either direction. From
// 1000 to 10 the difference is -990, and three full turns bring it to 90.
TEST(Mathf, DeltaAngleIsTheShortestSignedTurn) {
    Case2 cases[] = {{350, 10, 20},   {10, 350, -20}, {0, 180, 180}, {0, 190, -170}, {-10, 10, 20},
                     {720, 0, 0},     {0, -540, 180}, {90, -90, 180}, {45, 45, 0},   {1000, 10, 90}};
    for (const auto& c : cases) EXPECT_NEAR(Mathf::DeltaAngle(c.a, c.b), c.expected, 1e-4f) << c.a << " -> " << c.b;
}

// The result is the start plus a share of the short turn and is not wrapped: 350 to 10 is a turn
// of 20, so halfway is 360 and the end is 370, not 10.
TEST(Mathf, LerpAngleCrossesZeroTheShortWay) {
    Case3 cases[] = {{350, 10, 0.5f, 360}, {10, 350, 0.5f, 0}, {350, 10, 2.0f, 370}, {350, 10, -1.0f, 350},
                     {0, 270, 0.5f, -45}};
    for (const auto& c : cases)
        EXPECT_NEAR(Mathf::LerpAngle(c.a, c.b, c.t), c.expected, 1e-4f) << c.a << " -> " << c.b << " t=" << c.t;
}

// The range includes 0 but not the length, so 3 over 3 gives 0. A length of 0 gives 0 instead of
// dividing by it.
TEST(Mathf, RepeatWrapsNegativesIntoRange) {
    Case2 cases[] = {{-1, 3, 2}, {-3, 3, 0}, {7, 3, 1}, {-0.5f, 2, 1.5f}, {3, 3, 0}, {-370, 360, 350}, {5, 0, 0}};
    for (const auto& c : cases) EXPECT_NEAR(Mathf::Repeat(c.a, c.b), c.expected, 1e-5f) << c.a << " mod " << c.b;
}

// The pattern repeats every two lengths: with length 2, 5 wraps to 1, and -1 wraps to 3, which is
// 1 on the way back down.
TEST(Mathf, PingPongBouncesBetweenZeroAndLength) {
    Case2 cases[] = {{0, 2, 0}, {1, 2, 1}, {2, 2, 2}, {3, 2, 1}, {4, 2, 0}, {5, 2, 1}, {-1, 2, 1}};
    for (const auto& c : cases) EXPECT_NEAR(Mathf::PingPong(c.a, c.b), c.expected, 1e-5f) << c.a;
}

// The range may run downwards: 2.5 between 10 and 0 is (2.5 - 10) / (0 - 10) = 0.75.
TEST(Mathf, InverseLerpClampsAndIsZeroForAnEmptyRange) {
    Case3 cases[] = {{0, 10, 5, 0.5f}, {0, 10, -5, 0}, {0, 10, 15, 1}, {5, 5, 5, 0}, {5, 5, 100, 0}, {10, 0, 2.5f, 0.75f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(Mathf::InverseLerp(c.a, c.b, c.t), c.expected) << c.t;
}

TEST(Mathf, LerpClampsItsFactorAndLerpUnclampedDoesNot) {
    EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, -1), 0);
    EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, 2), 10);
    EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, 0.25f), 2.5f);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(0, 10, 2), 20);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(0, 10, -1), -10);
}

TEST(Mathf, MoveTowardsStepsAndStopsOnTheTarget) {
    Case3 cases[] = {{0, 10, 3, 3}, {9, 10, 3, 10}, {0, -10, 3, -3}, {10, 10, 1, 10}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(Mathf::MoveTowards(c.a, c.b, c.t), c.expected);
    // Turns through 0 instead of going the long way round.
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 5), 355);
    // A step larger than the remaining 20 degrees returns the target as given, 10 and not 370.
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 30), 10);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(10, 350, 5), 5);
}

// Negative zero compares equal to zero, so it counts as positive too; a test of the sign bit would
// give -1.
TEST(Mathf, SignOfZeroIsPositive) {
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-2.0f), -1.0f);
}

TEST(Mathf, MinAndMaxOverAList) {
    EXPECT_EQ(Mathf::Max({3.0f, -1.0f, 7.0f, 2.0f}), 7.0f);
    EXPECT_EQ(Mathf::Min({3.0f, -1.0f, 7.0f, 2.0f}), -1.0f);
    EXPECT_EQ(Mathf::Min({4, 9, -6}), -6);
    EXPECT_EQ(Mathf::Max(std::initializer_list<float>{}), 0.0f);
}

// A tie goes to the larger power: 3 lies midway between 2 and 4 and gives 4, and 6 gives 8. Zero
// and negative values give 1.
TEST(Mathf, PowersOfTwo) {
    struct {
        int value;
        bool isPower;
        int closest;
    } cases[] = {{0, false, 1},  {1, true, 1},  {2, true, 2},    {3, false, 4},   {5, false, 4},
                 {6, false, 8},  {7, false, 8}, {64, true, 64},  {100, false, 128}, {-4, false, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(Mathf::IsPowerOfTwo(c.value), c.isPower) << c.value;
        EXPECT_EQ(Mathf::ClosestPowerOfTwo(c.value), c.closest) << c.value;
    }
    // The nearest power would be 2^31, which does not fit in an int, so the largest one that fits
    // is returned.
    EXPECT_EQ(Mathf::ClosestPowerOfTwo(2147483647), 1 << 30);
}

TEST(Mathf, SmoothStepEasesInAndOut) {
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.5f), 5.0f);
    // The curve is 3t^2 - 2t^3: at 0.25 that is 0.1875 - 0.03125 = 0.15625 of the range.
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.25f), 1.5625f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 3.0f), 10.0f);
}

TEST(Mathf, Approximately) {
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
    // The allowed gap grows with the values: 0.5 is tiny beside a million, while 0.001 beside 1 is
    // too much.
    EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
}

TEST(Mathf, GammaCurveMatchesSrgb) {
    EXPECT_NEAR(Mathf::GammaToLinearSpace(0.5f), 0.214041f, 1e-5f);
    EXPECT_NEAR(Mathf::LinearToGammaSpace(0.5f), 0.735357f, 1e-5f);
    // Near black the sRGB curve is a straight line, so this is 0.02 / 12.92.
    EXPECT_NEAR(Mathf::GammaToLinearSpace(0.02f), 0.00154799f, 1e-7f);
    EXPECT_NEAR(Mathf::GammaToLinearSpace(1.0f), 1.0f, 1e-6f);
    EXPECT_NEAR(Mathf::LinearToGammaSpace(Mathf::GammaToLinearSpace(0.3f)), 0.3f, 1e-5f);
}

// SmoothDamp ------------------------------------------------------------------

TEST(MathfSmoothDamp, OneStepMatchesTheSpringByHand) {
    // smoothTime 1, dt 0.1: omega 2, x 0.2, decay 1/1.22108 = 0.818947.
    float velocity = 0.0f;
    float unlimited = Mathf::SmoothDamp(0, 100, velocity, 1.0f, Mathf::Infinity, 0.1f);
    // The gap of 100 grows by the spring term to 120, and 100 - 120 * 0.818947 = 1.72636. The
    // velocity is 40 * 0.818947.
    EXPECT_NEAR(unlimited, 1.72636f, 1e-4f);
    EXPECT_NEAR(velocity, 32.7579f, 1e-3f);

    // maxSpeed 5 limits the change to 5: the goal becomes 5 for this step.
    velocity = 0.0f;
    float limited = Mathf::SmoothDamp(0, 100, velocity, 1.0f, 5.0f, 0.1f);
    EXPECT_NEAR(limited, 0.086316f, 1e-4f);
    EXPECT_NEAR(velocity, 1.637894f, 1e-4f);
}

TEST(MathfSmoothDamp, ConvergesWithoutOvershootFromBothSides) {
    for (float target : {10.0f, -10.0f}) {
        float value = 0.0f, velocity = 0.0f, previousGap = std::fabs(target);
        for (int frame = 0; frame < 300; ++frame) {
            value = Mathf::SmoothDamp(value, target, velocity, 0.3f, Mathf::Infinity, 1.0f / 60.0f);
            float gap = target - value;
            // The product is positive while the value is short of the target, whichever sign the
            // target has, so one check serves both directions.
            ASSERT_GE(gap * target, 0.0f) << "passed the target at frame " << frame;
            ASSERT_LE(std::fabs(gap), previousGap) << "moved away at frame " << frame;
            previousGap = std::fabs(gap);
        }
        EXPECT_NEAR(value, target, 1e-3f);
    }
}

TEST(MathfSmoothDamp, AFastApproachStopsOnTheTarget) {
    // From 0 at speed 100 towards 10 the spring would land on 21.05; it must stop at 10.
    float velocity = 100.0f;
    float value = Mathf::SmoothDamp(0, 10, velocity, 1.0f, Mathf::Infinity, 0.5f);
    EXPECT_FLOAT_EQ(value, 10.0f);
    // The velocity must be cleared as well, or the next frame would carry the value past the
    // target.
    EXPECT_FLOAT_EQ(velocity, 0.0f);
}

// With no time passed, a velocity worked out by dividing by the frame time would be NaN; value and
// velocity must come back as they were.
TEST(MathfSmoothDamp, AZeroFrameChangesNothing) {
    float velocity = 3.0f;
    EXPECT_FLOAT_EQ(Mathf::SmoothDamp(5, 5, velocity, 0.3f, Mathf::Infinity, 0.0f), 5.0f);
    EXPECT_FLOAT_EQ(velocity, 3.0f);
    // Even a smoothTime of 0, which asks for an immediate arrival, must not move the value in a
    // frame of no length.
    EXPECT_FLOAT_EQ(Mathf::SmoothDamp(2, 5, velocity, 0.0f, Mathf::Infinity, 0.0f), 2.0f);
}

TEST(MathfSmoothDamp, AngleTurnsThroughZeroWithoutOvershoot) {
    // 359 -> 1 is a 2 degree turn upwards through 360, not 358 degrees back.
    float angle = 359.0f, velocity = 0.0f;
    for (int frame = 0; frame < 200; ++frame) {
        float next = Mathf::SmoothDampAngle(angle, 1.0f, velocity, 0.2f, Mathf::Infinity, 1.0f / 60.0f);
        ASSERT_GE(next, angle) << "turned back at frame " << frame;
        ASSERT_LE(next, 361.0f) << "overshot at frame " << frame;
        angle = next;
    }
    EXPECT_NEAR(angle, 361.0f, 1e-3f);
}

}  // namespace
}  // namespace fc
