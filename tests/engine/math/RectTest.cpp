#include "engine/math/Rect.h"

#include <gtest/gtest.h>

#include "tests/engine/math/MathExpect.h"

namespace fc {
namespace {

using test::Near;

TEST(Rect, ContainsTheMinEdgesButNotTheMaxEdges) {
    Rect r(0, 0, 10, 5);
    struct {
        Vector2 point;
        bool inside;
    } cases[] = {{{0, 0}, true},       {{10, 5}, false},   {{9.99f, 4.99f}, true}, {{-0.01f, 1}, false},
                 {{10, 2}, false},     {{5, 5}, false},    {{5, 2.5f}, true}};
    for (const auto& c : cases) EXPECT_EQ(r.Contains(c.point), c.inside) << testing::PrintToString(c.point);
    // A negative width describes the same area from the other side.
    EXPECT_TRUE(Rect(10, 0, -10, 5).Contains({5, 2}));
}

TEST(Rect, OverlapsNeedsSharedArea) {
    Rect r(0, 0, 10, 5);
    EXPECT_FALSE(r.Overlaps(Rect(10, 0, 5, 5)));  // edge to edge
    EXPECT_TRUE(r.Overlaps(Rect(9, 4, 5, 5)));
    EXPECT_TRUE(r.Overlaps(Rect(2, 1, 1, 1)));    // inside
    EXPECT_FALSE(r.Overlaps(Rect(0, 6, 10, 5)));
    EXPECT_TRUE(r.Overlaps(Rect(12, 0, -4, 3)));  // negative width reaching back into r
}

TEST(Rect, EdgesAndSetters) {
    Rect r(1, 2, 3, 4);
    EXPECT_EQ(r.xMax(), 4);
    EXPECT_EQ(r.yMax(), 6);
    EXPECT_TRUE(Near(r.center(), {2.5f, 4}));
    r.SetXMin(0);  // keeps xMax
    EXPECT_EQ(r.width, 4);
    EXPECT_EQ(r.xMax(), 4);
    r.SetYMax(10);
    EXPECT_EQ(r.height, 8);
    EXPECT_EQ(Rect::MinMaxRect(1, 2, 4, 6), Rect(1, 2, 3, 4));
}

}  // namespace
}  // namespace fc
