/*
 * Checks rotations as quaternions: building them from Euler angles, an axis or a direction,
 * reading them back, combining and interpolating them. Results are compared either by what they do
 * to a vector or through SameRotation, because a quaternion and its negative turn everything
 * alike. Angles are in degrees, and Euler angles apply roll about Z, then pitch about X, then yaw
 * about Y. Degenerate input such as a zero axis, a zero direction or a zero quaternion must give
 * the identity.
 */
#include "engine/math/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/math/MathExpect.h"

namespace fc {
namespace {

using test::Near;
using test::SameRotation;

// Sine and cosine of 45 degrees, the half angle of a quarter turn.
constexpr float kHalfSqrt2 = 0.70710678f;

// Many angle triples describe one rotation, so the table fixes which of them is read back: each
// angle from 0 up to but not including 360. At pitch 90 a roll of 30 reads as yaw 330, while at
// pitch -90 it reads as yaw 30.
TEST(Quaternion, EulerReadsBackEachAngleInZeroTo360) {
    struct {
        Vector3 in, expected;
    } cases[] = {
        {{-90, 0, 0}, {270, 0, 0}},    {{30, 45, 60}, {30, 45, 60}},     {{0, -90, 0}, {0, 270, 0}},
        {{0, 0, -45}, {0, 0, 315}},    {{10, 370, 0}, {10, 10, 0}},      {{0, 720, 0}, {0, 0, 0}},
        {{45, 180, 90}, {45, 180, 90}}, {{-30, -60, -120}, {330, 300, 240}}, {{0, 0, 0}, {0, 0, 0}},
        // Pitch beyond 90 reads as the equivalent pitch below 90 with yaw and roll turned half round.
        {{120, 0, 0}, {60, 180, 180}},
        // Straight up or down the roll folds into the yaw.
        {{90, 30, 0}, {90, 30, 0}},    {{-90, 0, 30}, {270, 30, 0}},     {{90, 0, 30}, {90, 330, 0}},
    };
    for (const auto& c : cases) {
        Quaternion q = Quaternion::Euler(c.in);
        Vector3 e = q.eulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f) << testing::PrintToString(c.in);
            EXPECT_LT(e[i], 360.0f) << testing::PrintToString(c.in);
        }
        EXPECT_TRUE(Near(e, c.expected, 2e-3f)) << "from " << testing::PrintToString(c.in);
        // Whatever triple is chosen, building from it again must give the rotation it was read
        // from.
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q)) << testing::PrintToString(c.in);
    }
}

TEST(Quaternion, EulerReadBackRebuildsTheSameRotationEverywhere) {
    // A coarse sweep, including pitches a hair away from straight up and down.
    for (float pitch : {-179.0f, -120.0f, -90.0f, -89.99f, -45.0f, 0.0f, 30.0f, 89.9f, 89.999f, 90.0f, 150.0f}) {
        // After the start at -180, the steps of 37 and 53 avoid multiples of 90, so yaw and roll
        // are mostly off the axes. The sweep covers 11 * 10 * 7 = 770 rotations and stops at the
        // first failure.
        for (float yaw = -180.0f; yaw <= 180.0f; yaw += 37.0f) {
            for (float roll = -180.0f; roll <= 180.0f; roll += 53.0f) {
                Quaternion q = Quaternion::Euler(pitch, yaw, roll);
                Vector3 e = q.eulerAngles();
                ASSERT_TRUE(e.x >= 0 && e.x < 360 && e.y >= 0 && e.y < 360 && e.z >= 0 && e.z < 360);
                ASSERT_TRUE(SameRotation(Quaternion::Euler(e), q))
                    << pitch << ", " << yaw << ", " << roll << " read back as " << testing::PrintToString(e);
            }
        }
    }
}

TEST(Quaternion, EulerAxesTurnTheWayTheWorldIsDrawn) {
    // Yaw +90 turns forward to the right, pitch +90 tips it down, roll +90 lifts right to up.
    EXPECT_TRUE(Near(Quaternion::Euler(0, 90, 0) * Vector3::forward, Vector3::right));
    EXPECT_TRUE(Near(Quaternion::Euler(90, 0, 0) * Vector3::forward, Vector3::down));
    EXPECT_TRUE(Near(Quaternion::Euler(0, 0, 90) * Vector3::right, Vector3::up));
}

TEST(Quaternion, EulerAppliesRollThenPitchThenYaw) {
    // Pitch before yaw: forward tips down and stays down (yaw first would leave it pointing right).
    EXPECT_TRUE(Near(Quaternion::Euler(90, 90, 0) * Vector3::forward, Vector3::down));
    // Roll before yaw: up rolls to left, then yaw turns left to forward.
    EXPECT_TRUE(Near(Quaternion::Euler(0, 90, 90) * Vector3::up, Vector3::forward));
    // The same rotation built from its parts.
    Quaternion composed = Quaternion::AngleAxis(40, Vector3::up) * Quaternion::AngleAxis(20, Vector3::right) *
                          Quaternion::AngleAxis(70, Vector3::forward);
    // Read from right to left, the product rolls by 70, pitches by 20 and then yaws by 40.
    EXPECT_TRUE(SameRotation(Quaternion::Euler(20, 40, 70), composed));
}

// With yaw * pitch, forward tips down first and the yaw cannot move it. With pitch * yaw, forward
// turns right first and lies on the pitch axis, so the pitch cannot move it.
TEST(Quaternion, ProductAppliesTheRightOperandFirst) {
    Quaternion yaw = Quaternion::Euler(0, 90, 0), pitch = Quaternion::Euler(90, 0, 0);
    EXPECT_TRUE(Near((yaw * pitch) * Vector3::forward, Vector3::down));
    EXPECT_TRUE(Near((pitch * yaw) * Vector3::forward, Vector3::right));
}

TEST(Quaternion, AngleAxis) {
    EXPECT_TRUE(SameRotation(Quaternion::AngleAxis(90, Vector3::up), {0, kHalfSqrt2, 0, kHalfSqrt2}));
    // The axis is normalised, so its length of 5 does not change the angle.
    EXPECT_TRUE(SameRotation(Quaternion::AngleAxis(90, {0, 5, 0}), Quaternion::Euler(0, 90, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::AngleAxis(30, Vector3::zero), Quaternion::identity));

    float angle;
    Vector3 axis;
    // The turn must come back as 135 about left, not as the equal turn of 225 about right.
    Quaternion::AngleAxis(135, Vector3::left).ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 135, 1e-3f);
    EXPECT_TRUE(Near(axis, Vector3::left));
}

// Forward is matched exactly, while upwards is only a hint: for the direction (0, -1, 1) the
// resulting up tilts 45 degrees to stay at right angles to it.
TEST(Quaternion, LookRotationPointsForwardAlongTheDirection) {
    struct {
        Vector3 forward, upwards, expectedUp;
    } cases[] = {
        {Vector3::right, Vector3::up, Vector3::up},
        {Vector3::back, Vector3::up, Vector3::up},
        {{1, 0, 1}, Vector3::up, Vector3::up},
        {Vector3::forward, Vector3::right, Vector3::right},  // rolled onto its side
        {{0, -1, 1}, Vector3::up, {0, kHalfSqrt2, kHalfSqrt2}},
    };
    for (const auto& c : cases) {
        Quaternion q = Quaternion::LookRotation(c.forward, c.upwards);
        EXPECT_TRUE(Near(q * Vector3::forward, c.forward.normalized())) << testing::PrintToString(c.forward);
        EXPECT_TRUE(Near(q * Vector3::up, c.expectedUp)) << testing::PrintToString(c.forward);
    }
    EXPECT_TRUE(Near(Quaternion::LookRotation(Vector3::right).eulerAngles(), {0, 90, 0}, 1e-3f));
    // Roll +90 lifts right to up, so taking up to the right is a roll of -90, read back as 270.
    EXPECT_TRUE(Near(Quaternion::LookRotation(Vector3::forward, Vector3::right).eulerAngles(), {0, 0, 270}, 1e-3f));
}

TEST(Quaternion, LookRotationOfZeroIsIdentity) {
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::zero), Quaternion::identity));
    // A direction this short counts as zero, since normalising it would mostly amplify rounding
    // error.
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation({1e-7f, 0, 0}), Quaternion::identity));
}

// The cross product of parallel vectors is zero, so upwards gives no sideways axis and another
// must be chosen. The expected angles fix that choice to one without roll. Opposite and zero
// upwards vectors take part too.
TEST(Quaternion, LookRotationParallelToUpIsStillARotation) {
    struct {
        Vector3 forward, upwards, expectedEuler;
    } cases[] = {
        {Vector3::up, Vector3::up, {270, 0, 0}},  // pitch straight up
        {Vector3::down, Vector3::up, {90, 0, 0}},  // pitch straight down
        {{0, 3, 0}, {0, -2, 0}, {270, 0, 0}},
        {Vector3::right, Vector3::right, {0, 90, 0}},
        {Vector3::forward, Vector3::zero, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        Quaternion q = Quaternion::LookRotation(c.forward, c.upwards);
        // The dot product of a quaternion with itself is its squared length. Building from an axis
        // that was never normalised would show up here.
        float length = std::sqrt(Quaternion::Dot(q, q));
        EXPECT_NEAR(length, 1.0f, 1e-5f);
        EXPECT_FALSE(std::isnan(length));
        EXPECT_TRUE(Near(q * Vector3::forward, c.forward.normalized())) << testing::PrintToString(c.forward);
        EXPECT_TRUE(Near(q.eulerAngles(), c.expectedEuler, 1e-3f)) << testing::PrintToString(c.forward);
    }
}

// Between opposite directions any axis at right angles gives a valid half turn, so the loop checks
// only where the start direction lands, not which quaternion comes back.
TEST(Quaternion, FromToRotation) {
    struct {
        Vector3 from, to;
    } cases[] = {{Vector3::up, Vector3::forward}, {Vector3::forward, Vector3::back}, {Vector3::right, {1, 1, 1}},
                 {{0, 0, 3}, {0, 2, 0}},           {Vector3::up, Vector3::down}};
    for (const auto& c : cases)
        EXPECT_TRUE(Near(Quaternion::FromToRotation(c.from, c.to) * c.from.normalized(), c.to.normalized()))
            << testing::PrintToString(c.from) << " -> " << testing::PrintToString(c.to);
    EXPECT_TRUE(SameRotation(Quaternion::FromToRotation(Vector3::zero, Vector3::up), Quaternion::identity));
    // The shortest turn: forward -> right is a pure yaw.
    EXPECT_TRUE(SameRotation(Quaternion::FromToRotation(Vector3::forward, Vector3::right), Quaternion::Euler(0, 90, 0)));
}

TEST(Quaternion, InverseUndoes) {
    Quaternion q = Quaternion::Euler(10, 20, 30);
    EXPECT_TRUE(SameRotation(q * Quaternion::Inverse(q), Quaternion::identity));
    EXPECT_TRUE(Near(Quaternion::Inverse(Quaternion::Euler(0, 90, 0)) * Vector3::right, Vector3::forward));
    // A zero quaternion has no inverse and no direction to scale, so both calls give the identity
    // instead of dividing by zero.
    EXPECT_TRUE(SameRotation(Quaternion::Inverse({0, 0, 0, 0}), Quaternion::identity));
    EXPECT_TRUE(SameRotation(Quaternion::Normalize({0, 0, 0, 0}), Quaternion::identity));
    EXPECT_TRUE(SameRotation(Quaternion::Normalize({0, 0, 0, 3}), Quaternion::identity));
}

TEST(Quaternion, AngleBetweenOrientations) {
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, Quaternion::Euler(0, 90, 0)), 90, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 350, 0), Quaternion::Euler(0, 10, 0)), 20, 1e-3f);
    // The opposite sign is the same orientation, so the angle is 0 and not 360.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, {0, 0, 0, -1}), 0, 1e-4f);
    // For 0.01 degrees the dot product differs from 1 by about 4e-9, less than a float can show
    // near 1. An arc cosine of the float dot product would return 0 here.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, Quaternion::Euler(0, 0.01f, 0)), 0.01f, 1e-4f);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, Quaternion::Euler(180, 0, 0)), 180, 1e-3f);
}

TEST(Quaternion, SlerpAndLerpClampTheirFactor) {
    Quaternion a = Quaternion::identity, b = Quaternion::Euler(0, 90, 0);
    struct {
        float t, expectedYaw;
    } cases[] = {{0.5f, 45}, {0.25f, 22.5f}, {2.0f, 90}, {-1.0f, 0}, {1.0f, 90}};
    // A normalised blend of the components at 0.25 gives about 21.6 degrees of yaw instead of
    // 22.5, which is why Lerp is left out for that row.
    for (const auto& c : cases) {
        EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, c.t), Quaternion::Euler(0, c.expectedYaw, 0))) << c.t;
        // Lerp is not constant speed, but agrees at the ends and the middle.
        if (c.t != 0.25f) {
            EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, c.t), Quaternion::Euler(0, c.expectedYaw, 0))) << c.t;
        }
    }
    // Without the clamp a factor of 2 carries on at the same rate, to twice 90 degrees.
    EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(a, b, 2.0f), Quaternion::Euler(0, 180, 0)));
}

TEST(Quaternion, SlerpTakesTheShortWayRound) {
    Quaternion from = Quaternion::Euler(0, 350, 0), to = Quaternion::Euler(0, 10, 0);
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(from, to, 0.5f), Quaternion::identity));
    // Same rotation with the opposite sign must not send it the long way.
    Quaternion negated{-to.x, -to.y, -to.z, -to.w};
    // Negating one end flips the sign of the dot product, so of the two Slerp calls one meets a
    // negative product, whichever sign Euler produced.
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(from, negated, 0.5f), Quaternion::identity));
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(from, negated, 0.5f), Quaternion::identity));
}

TEST(Quaternion, RotateTowardsNeverOvershoots) {
    Quaternion from = Quaternion::identity, to = Quaternion::Euler(0, 90, 0);
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(from, to, 30), Quaternion::Euler(0, 30, 0)));
    Quaternion landed = Quaternion::RotateTowards(from, to, 120);
    // Compared exactly: a step that covers the rest of the turn must return the target itself, not
    // a value close to it.
    EXPECT_EQ(landed.y, to.y);
    EXPECT_EQ(landed.w, to.w);

    Quaternion current = Quaternion::Euler(10, 200, 30), target = Quaternion::Euler(-40, 20, 0);
    float total = Quaternion::Angle(current, target);
    float previous = total;
    int steps = 0;
    // Ends only when the angle is exactly 0, so it relies on the last step landing on the target.
    // The limit of 100 stops a rotation that never arrives; at 7 degrees a step, no turn of up to
    // 180 needs more than 26.
    while (Quaternion::Angle(current, target) > 0.0f) {
        current = Quaternion::RotateTowards(current, target, 7);
        float remaining = Quaternion::Angle(current, target);
        ASSERT_LE(remaining, previous);
        // Each step removes 7 degrees, except the last, which removes whatever is left.
        ASSERT_NEAR(previous - remaining, Mathf::Min(7.0f, previous), 0.05f) << "step " << steps;
        previous = remaining;
        ASSERT_LT(++steps, 100);
    }
    // A partial last step counts as a whole one, hence the rounding up.
    EXPECT_EQ(steps, static_cast<int>(std::ceil(total / 7.0f)));
}

TEST(Quaternion, RotatingAVectorKeepsItsLength) {
    Vector3 v{1, 2, 3};
    Vector3 turned = Quaternion::Euler(33, 66, 99) * v;
    EXPECT_NEAR(turned.magnitude(), v.magnitude(), 1e-5f);
}

// Equality allows for the sign and for a small error: 0.01 degrees of roll still counts as equal,
// a whole degree does not.
TEST(Quaternion, EqualityMeansTheSameRotation) {
    Quaternion q = Quaternion::Euler(10, 20, 30);
    EXPECT_TRUE(q == Quaternion(-q.x, -q.y, -q.z, -q.w));
    EXPECT_TRUE(q == Quaternion::Euler(10, 20, 30.01f));
    EXPECT_FALSE(q == Quaternion::Euler(10, 20, 31));
}

}  // namespace
}  // namespace fc
