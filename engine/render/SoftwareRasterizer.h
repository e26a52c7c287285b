#pragma once

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector4.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderView.h"

#include <cstdint>
#include <vector>

namespace fc {

class Mesh;
class SpriteBatch;
class Texture2D;

// The null backend's picture: a small, deterministic CPU rasteriser. It draws
// the clear colour or sky gradient, meshes as flat-shaded silhouettes
// (material colour x (ambient + sun N.L) + emission, no textures, shadows, fog
// or point lights), blended billboards as flat squares and UI sprites with
// their textures (nearest texel). Pixel centres at +0.5, depth test "less".
class SoftwareRasterizer {
public:
    enum class Blend { Opaque, Alpha, Additive };

    // Draws into an RGBA8 texture inside the viewport; the depth buffer is
    // kept between calls for the same target size.
    void Begin(Texture2D& target, int viewportX, int viewportY, int viewportWidth, int viewportHeight);

    void Clear(const Color& colour);
    void ClearDepth();
    void FillSky(const fc::RenderView& view);
    void DrawItem(const fc::DrawItem& item, const fc::RenderView& view);
    void DrawBillboards(const DrawList& list, const fc::RenderView& view);
    // Whole target, no depth test.
    void DrawSprites(const SpriteBatch& batch);

    int trianglesDrawn() const { return triangleCount; }

private:
    struct ScreenVertex {
        float x, y, z;  // pixels, depth 0..1
        float u, v;
        Color colour;
    };

    void ClipAndDraw(const Vector4* clip, const Color& colour, Blend blend, bool cullBack);
    void DrawScreenTriangle(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c, Blend blend,
                            bool cullBack, bool depthTest, const Texture2D* texture, int clipX0, int clipY0,
                            int clipX1, int clipY1);
    void WritePixel(int x, int y, const Color& colour, Blend blend);

    Texture2D* target = nullptr;
    int width = 0;
    int height = 0;
    int vx = 0, vy = 0, vw = 0, vh = 0;
    std::vector<float> depth;
    std::vector<Vector4> clipScratch;
    int triangleCount = 0;
};

}  // namespace fc
