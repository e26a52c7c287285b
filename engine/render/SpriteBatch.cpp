/*
 * Collects screen-space triangles into one vertex list and divides it into runs that share a
 * texture and a clip rect. A draw asks RunFor which run to extend, then appends its vertices and
 * raises that run's count, so the runs cover the list in order without gaps. The clip stack holds
 * rects already cut to the ones below them, so its top alone is the current clip.
 */
#include "engine/render/SpriteBatch.h"

#include "engine/platform/Log.h"

#include <algorithm>

namespace fc {
namespace {

// Rects that do not overlap give an empty rect, not a negative one: x ranges 0..10 and 20..30 give
// x0 = 20 and x1 = max(20, 10) = 20.
Rect Intersect(const Rect& a, const Rect& b) {
    const Rect n = a.Normalized();
    const Rect m = b.Normalized();
    const float x0 = Mathf::Max(n.xMin(), m.xMin());
    const float y0 = Mathf::Max(n.yMin(), m.yMin());
    const float x1 = Mathf::Max(x0, Mathf::Min(n.xMax(), m.xMax()));
    const float y1 = Mathf::Max(y0, Mathf::Min(n.yMax(), m.yMax()));
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

}  // namespace

void SpriteBatch::Begin() {
    verts.clear();
    runs.clear();
    clipStack.clear();
    open = true;
}

void SpriteBatch::End() { open = false; }

void SpriteBatch::Reserve(int moreVertices, int moreRuns) {
    verts.reserve(verts.capacity() + static_cast<std::size_t>(std::max(0, moreVertices)));
    runs.reserve(runs.capacity() + static_cast<std::size_t>(std::max(0, moreRuns)));
}

// Only the last run can be extended, since joining an earlier one would change the drawing order.
// Call this before appending vertices: a new run takes verts.size() as its start. The reference
// holds until runs grows again.
SpriteBatch::Batch& SpriteBatch::RunFor(const Texture2D* texture) {
    const bool clipped = !clipStack.empty();
    const Rect clip = clipped ? clipStack.back() : Rect();
    if (!runs.empty()) {
        Batch& last = runs.back();
        if (last.texture == texture && last.clipped == clipped && (!clipped || last.clipRect == clip)) return last;
    }
    Batch run;
    run.texture = texture;
    run.firstVertex = static_cast<int>(verts.size());
    run.clipped = clipped;
    run.clipRect = clip;
    runs.push_back(run);
    return runs.back();
}

void SpriteBatch::DrawQuad(const Texture2D* texture, const Rect& r, const Rect& uv, const Color& color) {
    const UiVertex bl{{r.xMin(), r.yMin()}, {uv.xMin(), uv.yMin()}, color};
    const UiVertex br{{r.xMax(), r.yMin()}, {uv.xMax(), uv.yMin()}, color};
    const UiVertex tr{{r.xMax(), r.yMax()}, {uv.xMax(), uv.yMax()}, color};
    const UiVertex tl{{r.xMin(), r.yMax()}, {uv.xMin(), uv.yMax()}, color};
    Batch& run = RunFor(texture);
    // Two triangles split along the bl-tr diagonal, both clockwise with y up.
    verts.push_back(bl);
    verts.push_back(tl);
    verts.push_back(tr);
    verts.push_back(bl);
    verts.push_back(tr);
    verts.push_back(br);
    run.vertexCount += 6;
}

void SpriteBatch::DrawQuad(const Texture2D* texture, const Rect& screenRect, const Color& color) {
    DrawQuad(texture, screenRect, Rect(0.0f, 0.0f, 1.0f, 1.0f), color);
}

void SpriteBatch::DrawTriangles(const Texture2D* texture, const UiVertex* triangles, int count) {
    if (!triangles || count <= 0) return;
    if (count % 3 != 0) {
        Log::Warning("SpriteBatch.DrawTriangles: " + std::to_string(count) +
                     " vertices is not a whole number of triangles; the extra ones are dropped");
        count -= count % 3;
        if (count == 0) return;
    }
    // Reached only with vertices to add, so no empty run is made.
    Batch& run = RunFor(texture);
    verts.insert(verts.end(), triangles, triangles + count);
    run.vertexCount += count;
}

void SpriteBatch::PushClipRect(const Rect& screenRect) {
    clipStack.push_back(clipStack.empty() ? screenRect.Normalized() : Intersect(clipStack.back(), screenRect));
}

void SpriteBatch::PopClipRect() {
    if (!clipStack.empty()) clipStack.pop_back();
}

}  // namespace fc
