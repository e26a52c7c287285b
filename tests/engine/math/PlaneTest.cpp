/*
 * Checks planes, stored as a unit normal and an offset, and the rays cast against them. Distances
 * are signed, positive on the side the normal points to, and a ray's parameter is a true distance
 * because its direction is kept at unit length.
 */
#include "engine/math/Plane.h"

#include <gtest/gtest.h>

#include "tests/engine/math/MathExpect.h"

namespace fc {
namespace {

using test::Near;

TEST(Plane, SignedDistanceToPoints) {
    Plane ground(Vector3::up, Vector3(0, 2, 0));
    // The offset is minus the normal dotted with a point on the plane, so a floor at height 2
    // stores -2.
    EXPECT_FLOAT_EQ(ground.distance, -2);
    EXPECT_FLOAT_EQ(ground.GetDistanceToPoint({5, 5, 5}), 3);
    EXPECT_FLOAT_EQ(ground.GetDistanceToPoint({0, 0, 0}), -2);
    EXPECT_TRUE(ground.GetSide({0, 3, 0}));
    EXPECT_FALSE(ground.SameSide({0, 3, 0}, {0, 1, 0}));
    EXPECT_TRUE(Near(ground.ClosestPointOnPlane({3, 7, 1}), {3, 2, 1}));
    EXPECT_TRUE(Near(Plane({0, 10, 0}, 0.0f).normal, Vector3::up));
}

TEST(Plane, FromThreePointsFacesTheClockwiseSide) {
    Plane p({0, 0, 0}, {0, 0, 1}, {1, 0, 0});
    EXPECT_TRUE(Near(p.normal, Vector3::up));
    EXPECT_NEAR(p.distance, 0, 1e-6f);
    p.Translate({0, 3, 0});
    // A shift with the wrong sign would put the plane at y = -3 and give 6 here.
    EXPECT_FLOAT_EQ(p.GetDistanceToPoint({0, 3, 0}), 0);
    EXPECT_TRUE(Near(p.flipped().normal, Vector3::down));
}

TEST(Plane, Raycast) {
    Plane ground(Vector3::up, Vector3::zero);
    struct {
        Ray ray;
        bool hits;
        float enter;
    } cases[] = {
        {Ray({0, 10, 0}, Vector3::down), true, 10},
        {Ray({0, 10, -10}, {0, -1, 1}), true, 14.142136f},  // a camera looking down at 45 degrees
        {Ray({0, 10, 0}, Vector3::up), false, -10},         // plane behind the ray
        {Ray({0, 10, 0}, Vector3::forward), false, 0},      // parallel
    };
    for (const auto& c : cases) {
        // Misses write this as well: -10 for a plane behind the ray, 0 for a parallel one. Callers
        // must go by the return value, not by enter.
        float enter = 123;
        EXPECT_EQ(ground.Raycast(c.ray, enter), c.hits);
        EXPECT_NEAR(enter, c.enter, 1e-4f);
    }
    float enter;
    Ray picking({0, 10, -10}, {0, -1, 1});
    // Stops on a miss, since the point computed from enter has meaning only after a hit.
    ASSERT_TRUE(ground.Raycast(picking, enter));
    EXPECT_TRUE(Near(picking.GetPoint(enter), {0, 0, 0}));
}

TEST(Ray, DirectionIsNormalised) {
    Ray r({1, 0, 0}, {0, 0, 5});
    EXPECT_TRUE(Near(r.direction, Vector3::forward, 1e-6f));
    EXPECT_TRUE(Near(r.GetPoint(2), {1, 0, 2}));
    // Changing the direction later has to normalise it too, or GetPoint would stop measuring in
    // world units.
    r.SetDirection({0, -3, 0});
    EXPECT_TRUE(Near(r.direction, Vector3::down, 1e-6f));
}

}  // namespace
}  // namespace fc
