/*
 * Checks an axis-aligned box against values worked out by hand: its corners, growth, containment,
 * overlap, ray entry and nearest point. The tests share one fixture box, built from a centre and a
 * full size. GoogleTest constructs the fixture anew for each test, so growing the box in one test
 * does not reach the others.
 */
#include "engine/math/Bounds.h"

#include <gtest/gtest.h>

#include "tests/engine/math/MathExpect.h"

namespace fc {
namespace {

using test::Near;

class BoundsTest : public ::testing::Test {
protected:
    Bounds box{{1, 2, 3}, {2, 4, 6}};  // from (0,0,0) to (2,4,6)
};

TEST_F(BoundsTest, MinMaxAndSize) {
    EXPECT_TRUE(Near(box.min(), {0, 0, 0}));
    EXPECT_TRUE(Near(box.max(), {2, 4, 6}));
    EXPECT_TRUE(Near(box.size(), {2, 4, 6}));
    EXPECT_TRUE(Near(box.extents, {1, 2, 3}));
}

TEST_F(BoundsTest, EncapsulateGrowsToTakeInThePoint) {
    box.Encapsulate(Vector3(5, -1, 0));
    EXPECT_TRUE(Near(box.min(), {0, -1, 0}));
    EXPECT_TRUE(Near(box.max(), {5, 4, 6}));
    EXPECT_TRUE(Near(box.center, {2.5f, 1.5f, 3}));
    // This box spans -1 to 1 in x and y and 9 to 11 in z, so only min x and max z move.
    box.Encapsulate(Bounds({0, 0, 10}, {2, 2, 2}));
    EXPECT_TRUE(Near(box.max(), {5, 4, 11}));
    EXPECT_TRUE(Near(box.min(), {-1, -1, 0}));
}

TEST_F(BoundsTest, ContainsIncludesTheFaces) {
    struct {
        Vector3 point;
        bool inside;
    } cases[] = {{{0, 0, 0}, true},    {{2, 4, 6}, true},    {{1, 1, 1}, true},
                 {{2.01f, 1, 1}, false}, {{1, -0.01f, 1}, false}, {{1, 1, 6.5f}, false}};
    for (const auto& c : cases) EXPECT_EQ(box.Contains(c.point), c.inside) << testing::PrintToString(c.point);
}

TEST_F(BoundsTest, IntersectsWhenTouching) {
    EXPECT_TRUE(box.Intersects(Bounds({3, 2, 3}, {2, 2, 2})));   // shares the x = 2 face
    EXPECT_FALSE(box.Intersects(Bounds({3.5f, 2, 3}, {2, 2, 2})));
    EXPECT_TRUE(box.Intersects(Bounds({1, 2, 3}, {0.1f, 0.1f, 0.1f})));  // inside
}

// Distances are in world units whatever the length of the direction passed in: from y = 10 along
// (0, -2, 0) the top face at y = 4 is 6 away, not 3.
TEST_F(BoundsTest, IntersectRayGivesTheEntryDistance) {
    struct {
        Ray ray;
        bool hits;
        float distance;
    } cases[] = {
        {Ray({-5, 2, 3}, Vector3::right), true, 5},
        {Ray({1, 2, 3}, Vector3::right), true, 0},          // from inside
        {Ray({-5, 2, 3}, Vector3::left), false, 0},         // pointing away
        {Ray({-5, 5, 3}, Vector3::right), false, 0},        // passes above
        {Ray({-1, -1, 3}, {1, 1, 0}), true, 1.4142136f},    // through the corner edge
        {Ray({1, 10, 3}, {0, -2, 0}), true, 6},
    };
    for (const auto& c : cases) {
        // No expected distance is negative, so a hit that leaves this unwritten fails below.
        float distance = -1;
        EXPECT_EQ(box.IntersectRay(c.ray, distance), c.hits) << testing::PrintToString(c.ray.origin);
        if (c.hits) {
            EXPECT_NEAR(distance, c.distance, 1e-5f);
        }
    }
}

TEST_F(BoundsTest, ClosestPointAndDistance) {
    EXPECT_TRUE(Near(box.ClosestPoint({5, 2, 3}), {2, 2, 3}));
    EXPECT_TRUE(Near(box.ClosestPoint({1, 1, 1}), {1, 1, 1}));
    // The nearest point of the box is (2, 4, 3), which leaves an offset of (3, 4, 0).
    EXPECT_FLOAT_EQ(box.SqrDistance({5, 8, 3}), 9 + 16);
}

}  // namespace
}  // namespace fc
