/*
 * Checks the 4D vector's limits and its conversions to and from three components.
 */
#include "engine/math/Vector4.h"

#include <gtest/gtest.h>

#include "tests/engine/math/MathExpect.h"

namespace fc {
namespace {

using test::Near;

TEST(Vector4, NormaliseProjectAndMove) {
    // Four components of 4e-6 give a length of 8e-6, under the 1e-5 limit.
    EXPECT_TRUE(Near(Vector4(4e-6f, 4e-6f, 4e-6f, 4e-6f).normalized(), Vector4::zero, 0));
    EXPECT_TRUE(Near(Vector4(1, 1, 1, 1).normalized(), {0.5f, 0.5f, 0.5f, 0.5f}, 1e-6f));
    EXPECT_TRUE(Near(Vector4::Project({1, 2, 3, 4}, {0, 0, 0, 2}), {0, 0, 0, 4}));
    EXPECT_TRUE(Near(Vector4::Project({1, 2, 3, 4}, Vector4::zero), Vector4::zero));
    EXPECT_TRUE(Near(Vector4::MoveTowards({0, 0, 0, 0}, {0, 0, 0, 5}, 2), {0, 0, 0, 2}));
    // A factor of -3 is clamped to 0, which returns the start.
    EXPECT_TRUE(Near(Vector4::Lerp({0, 0, 0, 0}, {2, 2, 2, 2}, -3), Vector4::zero));
}

TEST(Vector4, FromVector3IsADirectionUnlessGivenW) {
    // The implicit conversion fills w with 0; a point has to pass w = 1 explicitly.
    Vector4 direction = Vector3(1, 2, 3);
    EXPECT_TRUE(Near(direction, {1, 2, 3, 0}, 0));
    EXPECT_TRUE(Near(Vector4(Vector3(1, 2, 3), 1.0f), {1, 2, 3, 1}, 0));
    EXPECT_TRUE(Near(Vector4(1, 2, 3, 4).xyz(), {1, 2, 3}, 0));
}

}  // namespace
}  // namespace fc
