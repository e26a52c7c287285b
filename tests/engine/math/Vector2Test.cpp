/*
 * Pins down the edge behaviour of the 2D vector: when normalising gives up, which way angles count
 * and how the movement helpers land on their target. The tests share no state, so their order does
 * not matter. Results are compared through Near, with a tolerance of 0 where the value has to be
 * hit exactly.
 */
#include "engine/math/Vector2.h"

#include <gtest/gtest.h>

#include "tests/engine/math/MathExpect.h"

namespace fc {
namespace {

using test::Near;

TEST(Vector2, NormalisingBelowOneHundredThousandthGivesZero) {
    EXPECT_TRUE(Near(Vector2(9e-6f, 0).normalized(), Vector2::zero, 0));
    // The limit applies to the length, not to a component: 6e-6 on both axes is about 8.5e-6 long,
    // still under 1e-5.
    EXPECT_TRUE(Near(Vector2(6e-6f, 6e-6f).normalized(), Vector2::zero, 0));
    EXPECT_TRUE(Near(Vector2(0, 3e-5f).normalized(), Vector2::up, 1e-6f));
    EXPECT_TRUE(Near(Vector2(-3, 4).normalized(), {-0.6f, 0.8f}, 1e-6f));
}

TEST(Vector2, AnglesAreCounterClockwisePositive) {
    // A zero vector has no direction, so its angle is 0 rather than NaN.
    struct {
        Vector2 from, to;
        float angle, signedAngle;
    } cases[] = {
        {Vector2::right, Vector2::up, 90, 90},   {Vector2::right, Vector2::down, 90, -90},
        {Vector2::right, Vector2::left, 180, 180}, {Vector2::zero, Vector2::up, 0, 0},
        {{1, 0}, {1, 1}, 45, 45},                {{0, 2}, {1, 1}, 45, -45},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Vector2::Angle(c.from, c.to), c.angle, 1e-4f);
        EXPECT_NEAR(Vector2::SignedAngle(c.from, c.to), c.signedAngle, 1e-4f);
    }
}

TEST(Vector2, MoveTowardsAndSmoothDampStopOnTheTarget) {
    EXPECT_TRUE(Near(Vector2::MoveTowards({0, 0}, {0, 4}, 1.5f), {0, 1.5f}));
    EXPECT_TRUE(Near(Vector2::MoveTowards({0, 3}, {0, 4}, 1.5f), {0, 4}, 0));

    // The step has to end on the target and also clear the velocity.
    Vector2 velocity{100, 0};
    EXPECT_TRUE(Near(Vector2::SmoothDamp({0, 0}, {10, 0}, velocity, 1.0f, Mathf::Infinity, 0.5f), {10, 0}, 0));
    EXPECT_TRUE(Near(velocity, Vector2::zero, 0));
}

TEST(Vector2, LerpClampsAndHelpers) {
    EXPECT_TRUE(Near(Vector2::Lerp({0, 0}, {4, 8}, 1.5f), {4, 8}));
    EXPECT_TRUE(Near(Vector2::Lerp({0, 0}, {4, 8}, 0.25f), {1, 2}));
    EXPECT_TRUE(Near(Vector2::Perpendicular({1, 0}), {0, 1}));
    EXPECT_TRUE(Near(Vector2::Reflect({1, -1}, Vector2::up), {1, 1}));
    EXPECT_TRUE(Near(Vector2::ClampMagnitude({6, 8}, 5), {3, 4}));
}

}  // namespace
}  // namespace fc
