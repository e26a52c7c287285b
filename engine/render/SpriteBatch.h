#pragma once

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

#include <span>
#include <vector>

namespace fc {

class Texture2D;

// One corner of a screen-space triangle: pixels with the origin at the
// bottom-left of the window and y up; uv (0,0) is the texture's bottom-left.
struct UiVertex {
    Vector2 pos;
    Vector2 uv;
    Color color;
};

// Screen-space triangles drawn over the 3D scene, in submission order, with
// alpha blending and no depth test. A null texture draws plain colour; an R8
// texture (font atlas) draws the vertex colour with the texel as alpha.
//
// The RenderSystem owns one batch (RenderSystem::spriteBatch()) and draws its
// contents after every camera, each frame, until the next Begin(). So a UI
// system calls Begin(), submits everything, End(), once per frame before the
// engine's render step (or from a RenderSystem overlay callback, which runs
// inside the render step).
//
// Consecutive draws with the same texture and clip rect share one draw call.
// Steady-state use allocates nothing: Begin() keeps the capacity.
class SpriteBatch {
public:
    // A run of vertices drawn with one draw call.
    struct Batch {
        const Texture2D* texture = nullptr;
        int firstVertex = 0;
        int vertexCount = 0;
        bool clipped = false;
        Rect clipRect;  // screen pixels, used when clipped
    };

    // Forgets the previous frame's submissions.
    void Begin();
    // Closes the frame's submissions; drawing without End() is fine too.
    void End();

    // An axis-aligned quad; uv covers the whole texture unless given.
    void DrawQuad(const Texture2D* texture, const Rect& screenRect, const Rect& uv, const Color& color);
    void DrawQuad(const Texture2D* texture, const Rect& screenRect, const Color& color);
    // `count` must be a multiple of 3; extra vertices are dropped with a log line.
    void DrawTriangles(const Texture2D* texture, const UiVertex* verts, int count);

    // Draws after a push are cut to the intersection of all pushed rects
    // (screen pixels, bottom-left origin). Unbalanced pops are ignored.
    void PushClipRect(const Rect& screenRect);
    void PopClipRect();

    // Room for this many more vertices and runs than the batch holds now, so
    // a picture about to show costs no allocation when it does.
    void Reserve(int moreVertices, int moreRuns);

    std::span<const UiVertex> vertices() const { return verts; }
    std::span<const Batch> batches() const { return runs; }
    int drawCallCount() const { return static_cast<int>(runs.size()); }
    bool empty() const { return verts.empty(); }

private:
    Batch& RunFor(const Texture2D* texture);

    std::vector<UiVertex> verts;
    std::vector<Batch> runs;
    std::vector<Rect> clipStack;
    bool open = false;
};

}  // namespace fc
