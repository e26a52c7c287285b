/*
 * Checks how SpriteBatch gathers quads and triangles into vertices and splits them into draw
 * calls. Draws are kept in submission order, and a new batch starts when the texture or the clip
 * rectangle changes. Begin must come first and clears the previous frame's state; several tests
 * read the results without calling End.
 */
#include "engine/platform/LogCapture.h"
#include "engine/render/SpriteBatch.h"
#include "engine/render/Texture2D.h"

#include <gtest/gtest.h>

namespace fc::test {
namespace {

TEST(SpriteBatchTest, ConsecutiveDrawsWithOneTextureShareADrawCall) {
    Texture2D a(1, 1), b(1, 1);
    SpriteBatch batch;
    batch.Begin();
    batch.DrawQuad(&a, Rect(0, 0, 10, 10), Color::white);
    batch.DrawQuad(&a, Rect(20, 0, 10, 10), Color::red);
    batch.DrawQuad(&b, Rect(40, 0, 10, 10), Color::white);
    batch.DrawQuad(&a, Rect(60, 0, 10, 10), Color::white);  // back to a: submission order wins
    batch.DrawQuad(nullptr, Rect(80, 0, 10, 10), Color::white);
    batch.End();
    // A quad is six vertices. The two quads with a share 12, b adds 6, so the third batch starts
    // at vertex 18, and five quads make 30.
    ASSERT_EQ(batch.drawCallCount(), 4);
    EXPECT_EQ(batch.batches()[0].vertexCount, 12);
    EXPECT_EQ(batch.batches()[1].texture, &b);
    EXPECT_EQ(batch.batches()[2].firstVertex, 18);
    EXPECT_EQ(batch.vertices().size(), 30u);
}

// The far edges are position plus size: 20 + 40 = 60 for y and 0.5 + 0.25 = 0.75 for v. These
// values are exact in binary, so plain equality works.
TEST(SpriteBatchTest, QuadCornersAndUvsFollowTheRects) {
    SpriteBatch batch;
    batch.Begin();
    batch.DrawQuad(nullptr, Rect(10, 20, 30, 40), Rect(0.25f, 0.5f, 0.5f, 0.25f), Color::blue);
    float minX = 1e9f, maxY = -1e9f, minU = 1e9f, maxV = -1e9f;
    for (const UiVertex& v : batch.vertices()) {
        minX = std::min(minX, v.pos.x);
        maxY = std::max(maxY, v.pos.y);
        minU = std::min(minU, v.uv.x);
        maxV = std::max(maxV, v.uv.y);
        EXPECT_EQ(v.color, Color::blue);
    }
    EXPECT_EQ(minX, 10.0f);
    EXPECT_EQ(maxY, 60.0f);
    EXPECT_EQ(minU, 0.25f);
    EXPECT_EQ(maxV, 0.75f);
}

TEST(SpriteBatchTest, ClipRectsNestAsIntersectionsAndSplitBatches) {
    SpriteBatch batch;
    batch.Begin();
    batch.DrawQuad(nullptr, Rect(0, 0, 5, 5), Color::white);
    batch.PushClipRect(Rect(0, 0, 100, 100));
    batch.PushClipRect(Rect(50, 50, 100, 100));
    batch.DrawQuad(nullptr, Rect(0, 0, 5, 5), Color::white);
    batch.PopClipRect();
    batch.DrawQuad(nullptr, Rect(0, 0, 5, 5), Color::white);
    batch.PopClipRect();
    batch.PopClipRect();  // unbalanced: ignored
    batch.DrawQuad(nullptr, Rect(0, 0, 5, 5), Color::white);
    ASSERT_EQ(batch.drawCallCount(), 4);
    EXPECT_FALSE(batch.batches()[0].clipped);
    // Both rectangles end up limiting the draw: x and y start at 50 and the outer one ends at 100,
    // leaving 50 x 50. The quad lies outside that area and still gets its batch, since clipping
    // does not drop vertices here.
    EXPECT_EQ(batch.batches()[1].clipRect, Rect(50, 50, 50, 50));
    EXPECT_EQ(batch.batches()[2].clipRect, Rect(0, 0, 100, 100));
    EXPECT_FALSE(batch.batches()[3].clipped);
}

TEST(SpriteBatchTest, TrianglesMustComeInThrees) {
    LogCapture logs;
    const UiVertex v[5] = {};
    SpriteBatch batch;
    batch.Begin();
    batch.DrawTriangles(nullptr, v, 5);
    // Five vertices hold one whole triangle; the other two are dropped with a warning. Two
    // vertices hold none, so the next call adds nothing.
    EXPECT_EQ(batch.vertices().size(), 3u);
    EXPECT_EQ(logs.Count(LogLevel::Warning), 1u);
    batch.DrawTriangles(nullptr, v, 2);
    EXPECT_EQ(batch.vertices().size(), 3u);
}

TEST(SpriteBatchTest, BeginForgetsTheLastFrame) {
    SpriteBatch batch;
    batch.Begin();
    batch.DrawQuad(nullptr, Rect(0, 0, 1, 1), Color::white);
    batch.PushClipRect(Rect(0, 0, 1, 1));
    // Called with a clip rectangle still pushed, to show that Begin empties the clip stack as well
    // as the vertices.
    batch.Begin();
    EXPECT_TRUE(batch.empty());
    batch.DrawQuad(nullptr, Rect(0, 0, 1, 1), Color::white);
    EXPECT_FALSE(batch.batches()[0].clipped);
}

}  // namespace
}  // namespace fc::test
