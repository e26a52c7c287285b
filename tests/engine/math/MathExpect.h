/*
 * Gives the math tests their assertions and readable failure messages. The Near overloads hand
 * their work down a chain, Color to Vector4 to Vector3 and Vector2 to Vector3, so the x, y and z
 * comparison lives in one place. SameRotation stands apart because two quaternions with opposite
 * signs describe one rotation. All of them return an AssertionResult, to be wrapped in EXPECT_TRUE
 * or ASSERT_TRUE, which prints the message on failure.
 */
#pragma once

// Tolerant comparisons and printers for the math tests. Written against the
// raw components so a fault in a type's own operator== cannot hide itself.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace fc {

// GoogleTest finds PrintTo through argument-dependent lookup, so these overloads must stay in the
// namespace of the types they print and not move into test.
inline void PrintTo(const Vector2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
inline void PrintTo(const Vector3& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
inline void PrintTo(const Vector4& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ")";
}
inline void PrintTo(const Quaternion& q, std::ostream* os) {
    *os << "Q(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}
inline void PrintTo(const Color& c, std::ostream* os) {
    *os << "RGBA(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

namespace test {

// The limit is inclusive, so a tolerance of 0 asks for equal components. A NaN component makes its
// comparison false and therefore fails.
inline ::testing::AssertionResult Near(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << ::testing::PrintToString(actual) << " is not within " << tolerance
                                         << " of " << ::testing::PrintToString(expected);
}

inline ::testing::AssertionResult Near(const Vector2& actual, const Vector2& expected, float tolerance = 1e-4f) {
    return Near(Vector3(actual.x, actual.y, 0.0f), Vector3(expected.x, expected.y, 0.0f), tolerance);
}

inline ::testing::AssertionResult Near(const Vector4& actual, const Vector4& expected, float tolerance = 1e-4f) {
    // w is compared first because the call below passes on only x, y and z; a failure there prints
    // three components.
    if (std::fabs(actual.w - expected.w) > tolerance)
        return ::testing::AssertionFailure() << ::testing::PrintToString(actual) << " w is not within " << tolerance
                                             << " of " << ::testing::PrintToString(expected);
    return Near(Vector3(actual.x, actual.y, actual.z), Vector3(expected.x, expected.y, expected.z), tolerance);
}

// Alpha travels as w, so a mismatch in alpha is reported as a w difference between plain vectors.
inline ::testing::AssertionResult Near(const Color& actual, const Color& expected, float tolerance = 1e-4f) {
    return Near(Vector4(actual.r, actual.g, actual.b, actual.a), Vector4(expected.r, expected.g, expected.b, expected.a),
                tolerance);
}

// Same rotation: q and -q both count. The tolerance is on the components of
// the unit quaternions; 1e-5 is about 0.001 degrees.
inline ::testing::AssertionResult SameRotation(const Quaternion& actual, const Quaternion& expected,
                                               float tolerance = 1e-5f) {
    // Doubles keep the rounding of the squares and divisions far below the float tolerance.
    double a[4] = {actual.x, actual.y, actual.z, actual.w};
    double b[4] = {expected.x, expected.y, expected.z, expected.w};
    double la = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2] + a[3] * a[3]);
    double lb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2] + b[3] * b[3]);
    double same = 0.0, opposite = 0.0;
    for (int i = 0; i < 4; ++i) {
        // Each of the two keeps the largest component gap, one against b and one against -b. For
        // (0, 0, 0, 1) and (0, 0, 0, -1) same is 2 and opposite is 0, so the pair matches.
        same = std::fmax(same, std::fabs(a[i] / la - b[i] / lb));
        opposite = std::fmax(opposite, std::fabs(a[i] / la + b[i] / lb));
    }
    // The actual value must itself be of unit length; the expected one is only scaled to it. The
    // length test also rejects a NaN in actual, which fmax would have dropped above.
    if (std::fabs(la - 1.0) < 1e-4 && std::fmin(same, opposite) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << ::testing::PrintToString(actual) << " (length " << la
                                         << ") is not the rotation " << ::testing::PrintToString(expected)
                                         << " within " << tolerance;
}

}  // namespace test
}  // namespace fc
