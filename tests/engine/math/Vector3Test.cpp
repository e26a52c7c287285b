/*
 * Fixes the numeric contract of the 3D vector: its thresholds, its handedness, and what happens
 * with zero, opposite or out-of-range input. Simple cases run from tables, while the stepping
 * helpers are called in loops that check progress after each call, since a single call cannot show
 * drift or overshoot. The tests are independent of one another. Because the vector's own == is
 * tolerant, tests that need an exact landing compare single components instead.
 */
#include "engine/math/Vector3.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/math/MathExpect.h"

namespace fc {
namespace {

using test::Near;

// Sine and cosine of 45 degrees: the components of a unit vector halfway between two axes.
constexpr float kHalfSqrt2 = 0.70710678f;

TEST(Vector3, NormalisingBelowOneHundredThousandthGivesZero) {
    // Three components of 5e-6 make a length of about 8.7e-6, so that row still falls under the
    // 1e-5 limit; 2e-5 lies above it and becomes a full unit vector.
    struct {
        Vector3 in, expected;
    } cases[] = {
        {{1e-6f, 0, 0}, {0, 0, 0}},       {{0, 9e-6f, 0}, {0, 0, 0}},    {{5e-6f, 5e-6f, 5e-6f}, {0, 0, 0}},
        {{0, 0, 2e-5f}, {0, 0, 1}},       {{3, 4, 0}, {0.6f, 0.8f, 0}},  {{0, -7, 0}, {0, -1, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(Near(c.in.normalized(), c.expected, 1e-6f));
        // The in-place form has to agree with the one that returns a copy, including on vectors
        // that are too short.
        Vector3 v = c.in;
        v.Normalize();
        EXPECT_TRUE(Near(v, c.expected, 1e-6f));
    }
}

TEST(Vector3, EqualityToleratesOneHundredThousandth) {
    // A difference of 9e-6 counts as equal and 2e-5 does not. Code that needs exact equality
    // therefore cannot rely on ==.
    EXPECT_TRUE(Vector3(1, 2, 3) == Vector3(1, 2, 3.000009f));
    EXPECT_FALSE(Vector3(1, 2, 3) == Vector3(1, 2, 3.00002f));
    EXPECT_TRUE(Vector3(1, 2, 3) != Vector3(1.0001f, 2, 3));
}

TEST(Vector3, AxesFormALeftHandedYUpBasis) {
    // The operand order matters: swapping the two arguments of a cross product flips the sign of
    // the result.
    EXPECT_TRUE(Near(Vector3::Cross(Vector3::up, Vector3::forward), Vector3::right));
    EXPECT_TRUE(Near(Vector3::Cross(Vector3::forward, Vector3::right), Vector3::up));
    EXPECT_TRUE(Near(Vector3::Cross(Vector3::right, Vector3::up), Vector3::forward));
    EXPECT_TRUE(Near(-Vector3::forward, Vector3::back));
    EXPECT_TRUE(Near(-Vector3::right, Vector3::left));
    EXPECT_TRUE(Near(-Vector3::up, Vector3::down));
}

TEST(Vector3, AngleInDegrees) {
    // The rows near 0 and 180 degrees guard precision. A rise of 0.001 over 1 is about 0.0573
    // degrees, where the cosine differs from 1 by only 5e-7; an arccosine of a single-precision
    // dot product could not hold the 1e-4 tolerance there. Rows with a zero vector expect 0, not
    // NaN.
    struct {
        Vector3 from, to;
        float expected;
    } cases[] = {
        {Vector3::forward, Vector3::right, 90},  {Vector3::forward, Vector3::back, 180},
        {Vector3::forward, {0, 0, 5}, 0},        {Vector3::zero, Vector3::forward, 0},
        {Vector3::forward, Vector3::zero, 0},    {{1, 0, 0}, {1, 1, 0}, 45},
        {{1, 0, 0}, {-1, 1, 0}, 135},            {{1, 0, 0}, {1, 0.001f, 0}, 0.0572958f},
        {{2, 0, 0}, {-3, 1e-4f, 0}, 179.99809f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Vector3::Angle(c.from, c.to), c.expected, 1e-4f) << testing::PrintToString(c.to);
}

TEST(Vector3, SignedAngleIsPositiveForATurnToTheRight) {
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward, Vector3::right, Vector3::up), 90, 1e-4f);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward, Vector3::left, Vector3::up), -90, 1e-4f);
    // {1, 0, 1} lies 45 degrees to the right about up; measuring about down reverses the sign.
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward, {1, 0, 1}, Vector3::down), -45, 1e-4f);
}

TEST(Vector3, ProjectAndProjectOnPlane) {
    // Dividing by the squared length of the normal makes its scale and sign irrelevant. For {1, 2,
    // 3} on {0, 0, -2} the dot product is -6 and the squared length 4, so the factor is -1.5 and z
    // becomes 3.
    struct {
        Vector3 v, normal, onNormal, onPlane;
    } cases[] = {
        {{1, 2, 3}, Vector3::up, {0, 2, 0}, {1, 0, 3}},
        {{1, 2, 3}, {0, 5, 0}, {0, 2, 0}, {1, 0, 3}},  // the normal need not be unit length
        {{1, 1, 0}, {1, 1, 0}, {1, 1, 0}, {0, 0, 0}},
        {{1, 2, 3}, {0, 0, -2}, {0, 0, 3}, {1, 2, 0}},
        {{2, 0, 0}, Vector3::zero, {0, 0, 0}, {2, 0, 0}},  // no plane: the vector is untouched
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(Near(Vector3::Project(c.v, c.normal), c.onNormal));
        EXPECT_TRUE(Near(Vector3::ProjectOnPlane(c.v, c.normal), c.onPlane));
    }
}

TEST(Vector3, ReflectMirrorsAboutTheNormal) {
    EXPECT_TRUE(Near(Vector3::Reflect({1, -1, 0}, Vector3::up), {1, 1, 0}));
    // The normal here points against the incoming vector, and the z component still just changes
    // sign.
    EXPECT_TRUE(Near(Vector3::Reflect({0, 0, 2}, Vector3::back), {0, 0, -2}));
}

TEST(Vector3, LerpClampsItsFactor) {
    Vector3 a{0, 0, 0}, b{10, -4, 2};
    EXPECT_TRUE(Near(Vector3::Lerp(a, b, -1), a));
    EXPECT_TRUE(Near(Vector3::Lerp(a, b, 2), b));
    EXPECT_TRUE(Near(Vector3::Lerp(a, b, 0.5f), {5, -2, 1}));
    // Without the clamp a factor of 2 extrapolates to twice the distance from a to b.
    EXPECT_TRUE(Near(Vector3::LerpUnclamped(a, b, 2), {20, -8, 4}));
}

TEST(Vector3, SlerpTurnsDirectionAndBlendsLength) {
    EXPECT_TRUE(Near(Vector3::Slerp(Vector3::forward, Vector3::right, 0.5f), {kHalfSqrt2, 0, kHalfSqrt2}));
    // Lengths 1 and 3 blend to 2 at the midpoint, and 2 * 0.7071 gives 1.4142 on each axis.
    EXPECT_TRUE(Near(Vector3::Slerp(Vector3::forward, Vector3::right * 3, 0.5f), {1.4142136f, 0, 1.4142136f}));
    EXPECT_TRUE(Near(Vector3::Slerp(Vector3::forward, Vector3::right, 2), Vector3::right));
    EXPECT_TRUE(Near(Vector3::Slerp(Vector3::forward, Vector3::right, -1), Vector3::forward));
    // Opposite directions still turn through some perpendicular.
    Vector3 half = Vector3::Slerp(Vector3::forward, Vector3::back, 0.5f);
    // Only the length and z are checked, because any direction perpendicular to forward is an
    // acceptable halfway point.
    EXPECT_NEAR(half.magnitude(), 1.0f, 1e-5f);
    EXPECT_NEAR(half.z, 0.0f, 1e-5f);
}

TEST(Vector3, MoveTowardsNeverOvershoots) {
    EXPECT_TRUE(Near(Vector3::MoveTowards({0, 0, 0}, {3, 4, 0}, 1), {0.6f, 0.8f, 0}));
    EXPECT_TRUE(Near(Vector3::MoveTowards({0, 0, 0}, {3, 4, 0}, 10), {3, 4, 0}));

    Vector3 target{3, 4, 0}, current{0, 0, 0};
    int steps = 0;
    // Components are compared exactly, so the last step has to return the target itself and not a
    // point near it. The step limit inside the loop turns a stall into a failure instead of an
    // endless loop.
    while (current.x != target.x || current.y != target.y) {
        Vector3 next = Vector3::MoveTowards(current, target, 0.7f);
        ASSERT_LE(next.x, target.x);
        ASSERT_LE(next.y, target.y);
        ASSERT_LT(Vector3::Distance(next, target), Vector3::Distance(current, target));
        current = next;
        ASSERT_LE(++steps, 8);
    }
    // Seven steps cover 4.9 of the 5 units; the eighth covers the remaining 0.1.
    EXPECT_EQ(steps, 8);  // 5 / 0.7 = 7.1 steps
}

TEST(Vector3, RotateTowardsLimitsTurnAndLength) {
    // The turn limit is in radians. PI / 4 stops halfway through the quarter turn, while PI
    // exceeds it and has to stop on the target direction.
    EXPECT_TRUE(Near(Vector3::RotateTowards(Vector3::forward, Vector3::right, Mathf::PI / 4, 0),
                     {kHalfSqrt2, 0, kHalfSqrt2}));
    EXPECT_TRUE(Near(Vector3::RotateTowards(Vector3::forward, Vector3::right, Mathf::PI, 0), Vector3::right));

    // Both limits apply at once: the length may grow from 1 towards 3 by only 0.5, and the turn is
    // 0.1 radians, about 5.7 degrees. A y of 0 shows the turn stays in the plane of the two
    // vectors.
    Vector3 turned = Vector3::RotateTowards(Vector3::forward, Vector3::right * 3, 0.1f, 0.5f);
    EXPECT_NEAR(turned.magnitude(), 1.5f, 1e-5f);
    EXPECT_NEAR(Vector3::Angle(Vector3::forward, turned), 0.1f * Mathf::Rad2Deg, 1e-3f);
    EXPECT_NEAR(turned.y, 0.0f, 1e-6f);

    Vector3 fromOpposite = Vector3::RotateTowards(Vector3::forward, Vector3::back, Mathf::PI / 2, 0);
    EXPECT_NEAR(Vector3::Angle(Vector3::forward, fromOpposite), 90, 1e-3f);
}

TEST(Vector3, RotateTowardsNeverOvershoots) {
    // The angle is about 2.19 radians, so turning needs 11 calls, while the length shrinks from 2
    // to about 1.73 in 6. The two limits thus finish at different times.
    Vector3 current{0, 0, 2}, target{-1, 1, -1};
    float previous = Vector3::Angle(current, target);
    int steps = 0;
    while (current != target) {
        current = Vector3::RotateTowards(current, target, 0.2f, 0.05f);
        float angle = Vector3::Angle(current, target);
        ASSERT_LE(angle, previous + 1e-4f);
        ASSERT_GE(current.magnitude(), target.magnitude() - 1e-5f);
        previous = angle;
        ASSERT_LT(++steps, 100);
    }
    // The loop may end on a tolerant match, so these exact checks show that the final call
    // returned the target's own values.
    EXPECT_EQ(current.x, target.x);
    EXPECT_EQ(current.z, target.z);
}

TEST(Vector3, SmoothDampConvergesWithoutOvershoot) {
    // The velocity is the spring's memory between calls, so the same variable has to be passed on
    // each frame. 300 frames make 5 seconds, over sixteen times the smoothing time.
    Vector3 current{0, 0, 0}, target{10, -5, 2}, velocity;
    float previous = Vector3::Distance(current, target);
    for (int frame = 0; frame < 300; ++frame) {
        current = Vector3::SmoothDamp(current, target, velocity, 0.3f, Mathf::Infinity, 1.0f / 60.0f);
        // Movement starts at the origin, so the target is also the direction of travel; a negative
        // dot product means the point has gone past it.
        ASSERT_GE(Vector3::Dot(target - current, target), 0.0f) << "passed the target at frame " << frame;
        float distance = Vector3::Distance(current, target);
        ASSERT_LE(distance, previous + 1e-6f) << frame;
        previous = distance;
    }
    EXPECT_TRUE(Near(current, target, 1e-3f));
}

TEST(Vector3, SmoothDampStopsOnTheTargetInsteadOfPassingIt) {
    // Same numbers as the scalar spring: it would land on x = 21.05.
    Vector3 velocity{100, 0, 0};
    Vector3 result = Vector3::SmoothDamp(Vector3::zero, {10, 0, 0}, velocity, 1.0f, Mathf::Infinity, 0.5f);
    EXPECT_TRUE(Near(result, {10, 0, 0}, 1e-6f));
    EXPECT_TRUE(Near(velocity, Vector3::zero, 1e-6f));
}

TEST(Vector3, SmoothDampRespectsMaxSpeed) {
    // maxSpeed 5, smoothTime 1: this step's goal is 5 units away, as in the scalar case.
    Vector3 velocity;
    Vector3 result = Vector3::SmoothDamp(Vector3::zero, {0, 0, 100}, velocity, 1.0f, 5.0f, 0.1f);
    EXPECT_NEAR(result.z, 0.086316f, 1e-4f);
    EXPECT_NEAR(velocity.z, 1.637894f, 1e-4f);
}

TEST(Vector3, ClampMagnitude) {
    // The length is 5, so a limit of 2.5 halves each component and keeps the direction.
    EXPECT_TRUE(Near(Vector3::ClampMagnitude({3, 4, 0}, 2.5f), {1.5f, 2, 0}));
    EXPECT_TRUE(Near(Vector3::ClampMagnitude({3, 4, 0}, 10), {3, 4, 0}));
}

TEST(Vector3, ComponentWiseHelpers) {
    EXPECT_TRUE(Near(Vector3::Scale({1, 2, 3}, {2, -1, 0.5f}), {2, -2, 1.5f}));
    EXPECT_TRUE(Near(Vector3::Min({1, 5, -3}, {2, -1, 0}), {1, -1, -3}));
    EXPECT_TRUE(Near(Vector3::Max({1, 5, -3}, {2, -1, 0}), {2, 5, 0}));
    EXPECT_TRUE(Near(2.0f * Vector3(1, 2, 3) - Vector3(1, 1, 1) / 2.0f, {1.5f, 3.5f, 5.5f}));
}

TEST(Vector3, IndexingReadsAndWritesComponents) {
    Vector3 v{1, 2, 3};
    v[1] = 7;
    EXPECT_EQ(v[0], 1);
    EXPECT_EQ(v.y, 7);
    EXPECT_EQ(v[2], 3);
    // A bad index is logged and harmless.
    v[3] = 99;
    // The cast selects the const access, which returns a value of 0 for a bad index; the check
    // below shows the earlier write to index 3 reached no component.
    EXPECT_EQ(static_cast<const Vector3&>(v)[-1], 0.0f);
    EXPECT_TRUE(Near(v, {1, 7, 3}, 0));
}

TEST(Vector3, ConvertsToAndFromVector2) {
    Vector3 raised = Vector2(1, 2);
    EXPECT_TRUE(Near(raised, {1, 2, 0}, 0));
    Vector2 flat = Vector3(1, 2, 3);
    EXPECT_TRUE(Near(flat, {1, 2}, 0));
    // The left operand decides the type of a mixed expression.
    Vector3 sum3 = Vector3(1, 1, 1) + Vector2(1, 1);
    EXPECT_TRUE(Near(sum3, {2, 2, 1}, 0));
    // Mixed comparisons are made in 3D.
    EXPECT_TRUE(Vector2(1, 2) == Vector3(1, 2, 0));
    // If the 3D operand were narrowed to 2D instead, its z would be lost and these two would
    // compare equal.
    EXPECT_TRUE(Vector2(1, 2) != Vector3(1, 2, 1));
}

}  // namespace
}  // namespace fc
