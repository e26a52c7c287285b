/*
 * Draws a view into a Texture2D's bytes on the CPU. Begin has to come first, as it sets the
 * target, viewport and depth buffer that the other calls share. Meshes and billboards go from
 * world to clip space, through ClipAndDraw for the near plane and on to DrawScreenTriangle;
 * sprites are already in pixels and enter there directly. DrawScreenTriangle tests pixel centres
 * and depth, and WritePixel blends the result into the target. The sky and the clear write their
 * pixels directly, so they belong before the geometry.
 */
#include "engine/render/SoftwareRasterizer.h"

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/SpriteBatch.h"
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>

namespace fc {
namespace {

// Clamps, then rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128. Callers may therefore pass sums
// above 1.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(Mathf::Clamp01(v) * 255.0f + 0.5f); }

// Twice the signed area of the triangle a, b, p. With y up it is positive when p lies to the left
// of the line from a to b: (0,0), (1,0), (0,1) gives 1.
float Edge(float ax, float ay, float bx, float by, float px, float py) {
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

// Coordinates outside 0..1 stick to the border texel instead of repeating: in a texture 4 wide, u
// = 1 gives 4 and is clamped to 3. An empty texture yields white, which leaves the tint unchanged.
Color SampleNearest(const Texture2D& t, float u, float v) {
    if (t.width() == 0 || t.height() == 0) return Color::white;
    const int x = std::clamp(static_cast<int>(std::floor(u * t.width())), 0, t.width() - 1);
    const int y = std::clamp(static_cast<int>(std::floor(v * t.height())), 0, t.height() - 1);
    return t.GetPixel(x, y);
}

// Kinds not listed are opaque, which also makes them write depth in DrawScreenTriangle.
SoftwareRasterizer::Blend BlendFor(ShaderKind kind) {
    switch (kind) {
        case ShaderKind::Transparent:
        case ShaderKind::Windscreen: return SoftwareRasterizer::Blend::Alpha;
        case ShaderKind::Additive: return SoftwareRasterizer::Blend::Additive;
        default: return SoftwareRasterizer::Blend::Opaque;
    }
}

}  // namespace

// Keeps a pointer to the texture, which must outlive the drawing calls that follow.
void SoftwareRasterizer::Begin(Texture2D& t, int x, int y, int w, int h) {
    target = &t;
    width = t.width();
    height = t.height();
    vx = std::clamp(x, 0, width);
    vy = std::clamp(y, 0, height);
    // Limited to what remains right of vx, so later loops stay inside the target: with a width of
    // 100, x = 80 and w = 50 leave vw = 20.
    vw = std::clamp(w, 0, width - vx);
    vh = std::clamp(h, 0, height - vy);
    const std::size_t pixels = std::size_t(width) * height;
    // Refilled only when the pixel count changes. Otherwise earlier depths stay and still hide
    // geometry until ClearDepth is called.
    if (depth.size() != pixels) depth.assign(pixels, 1.0f);
    triangleCount = 0;
}

void SoftwareRasterizer::Clear(const Color& c) {
    const std::uint8_t rgba[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
    auto data = target->rawData();
    for (int y = vy; y < vy + vh; ++y)
        for (int x = vx; x < vx + vw; ++x) std::copy_n(rgba, 4, &data[(std::size_t(y) * width + x) * 4]);
}

void SoftwareRasterizer::ClearDepth() {
    // 1.0 is the far end of the depth range, so a nearer surface passes the "less" test. Pixels
    // outside the viewport keep their depth.
    for (int y = vy; y < vy + vh; ++y) std::fill_n(&depth[std::size_t(y) * width + vx], vw, 1.0f);
}

void SoftwareRasterizer::FillSky(const fc::RenderView& view) {
    // Directions through the four viewport corners, interpolated per pixel.
    const Matrix4x4 inverse = view.viewProjection.inverse();
    Vector3 corner[4];
    const float nx[4] = {-1, 1, -1, 1}, ny[4] = {-1, -1, 1, 1};
    // The corners run bottom-left, bottom-right, top-left, top-right on the far plane. Subtracting
    // the camera position turns them into viewing directions.
    for (int i = 0; i < 4; ++i) corner[i] = inverse.MultiplyPoint({nx[i], ny[i], 1.0f}) - view.cameraPosition;
    auto data = target->rawData();
    for (int y = vy; y < vy + vh; ++y) {
        // Taken at the pixel centre: with 100 rows the first has ty = 0.005 and the last 0.995.
        const float ty = (y - vy + 0.5f) / Mathf::Max(1, vh);
        const Vector3 left = Vector3::LerpUnclamped(corner[0], corner[2], ty);
        const Vector3 right = Vector3::LerpUnclamped(corner[1], corner[3], ty);
        for (int x = vx; x < vx + vw; ++x) {
            const float tx = (x - vx + 0.5f) / Mathf::Max(1, vw);
            const Vector3 dir = Vector3::LerpUnclamped(left, right, tx);
            const float length = dir.magnitude();
            // Interpolated directions are not unit length, so y is divided by the length to give
            // the sine of the elevation. A zero direction passes 0.
            const Color c = RenderSettings::SkyGradient(view.skyTop, view.skyHorizon, view.skyBottom,
                                                        length > 0.0f ? dir.y / length : 0.0f);
            std::uint8_t* p = &data[(std::size_t(y) * width + x) * 4];
            p[0] = ToByte(c.r);
            p[1] = ToByte(c.g);
            p[2] = ToByte(c.b);
            p[3] = 255;
        }
    }
}

// Transforms the mesh's vertices once into clipScratch, which is reused between items to save
// allocations, then shades triangle by triangle. The item's mesh, material and matrix pointers
// must not be null.
void SoftwareRasterizer::DrawItem(const fc::DrawItem& item, const fc::RenderView& view) {
    const Mesh& mesh = *item.mesh;
    const Material& material = *item.material;
    const Matrix4x4& world = *item.localToWorld;
    const Matrix4x4 toClip = view.viewProjection * world;
    const auto& positions = mesh.vertices();
    clipScratch.resize(positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i) clipScratch[i] = toClip * Vector4(positions[i], 1.0f);

    const auto& indices = mesh.triangles();
    // A mesh without submeshes is drawn from its whole index list.
    int start = 0, count = static_cast<int>(indices.size());
    if (mesh.subMeshCount() > 0) {
        const Mesh::SubMesh sm = mesh.GetSubMesh(item.subMesh);
        start = sm.indexStart;
        count = sm.indexCount;
    }
    const bool lit = material.shader == ShaderKind::Lit || material.shader == ShaderKind::Transparent ||
                     material.shader == ShaderKind::Windscreen;
    const Blend blend = BlendFor(material.shader);
    // The bound drops an incomplete triangle at the end: with 7 indices the loop runs for t = 0
    // and 3 only.
    for (int t = start; t + 2 < start + count; t += 3) {
        const int ia = indices[t], ib = indices[t + 1], ic = indices[t + 2];
        Color c = material.color;
        if (lit) {
            const Vector3 a = world.MultiplyPoint3x4(positions[ia]);
            // The normal of the face in world space, which gives the flat shading. Its direction
            // follows the vertex order, so reversing the winding also turns the lit side round.
            const Vector3 n = Vector3::Cross(world.MultiplyPoint3x4(positions[ib]) - a,
                                             world.MultiplyPoint3x4(positions[ic]) - a);
            const float length = n.magnitude();
            // n is not normalised, hence the division by its length. A triangle without area, or
            // facing away from the sun, gets ambient light only.
            const float ndl = view.hasSun && length > 0.0f ? Mathf::Max(0.0f, Vector3::Dot(n, view.toSun) / length) : 0.0f;
            const Color light = view.ambient + view.sunColor * ndl;
            c = Color(c.r * light.r, c.g * light.g, c.b * light.b, c.a);
        }
        // Added after the lighting, so emission shows at full strength in the dark.
        c = Color(c.r + material.emissionColor.r, c.g + material.emissionColor.g, c.b + material.emissionColor.b, c.a);
        const Vector4 tri[3] = {clipScratch[ia], clipScratch[ib], clipScratch[ic]};
        ClipAndDraw(tri, c, blend, true);
    }
}

void SoftwareRasterizer::DrawBillboards(const DrawList& list, const fc::RenderView& view) {
    for (const BillboardRun& run : list.billboardRuns) {
        const Blend blend = run.additive ? Blend::Additive : Blend::Alpha;
        for (int i = run.first; i < run.first + run.count; ++i) {
            const Billboard& b = list.billboards[i];
            const float radians = b.rotation * Mathf::Deg2Rad;
            const float cs = Mathf::Cos(radians), sn = Mathf::Sin(radians);
            // Half the square's side along its rotated axes. At 90 degrees r points along the
            // camera's up and u along its left, a counter-clockwise turn on screen.
            const Vector3 r = (view.cameraRight * cs + view.cameraUp * sn) * (b.size * 0.5f);
            const Vector3 u = (view.cameraUp * cs - view.cameraRight * sn) * (b.size * 0.5f);
            const Vector4 p0 = view.viewProjection * Vector4(b.position - r - u, 1.0f);
            const Vector4 p1 = view.viewProjection * Vector4(b.position - r + u, 1.0f);
            const Vector4 p2 = view.viewProjection * Vector4(b.position + r + u, 1.0f);
            const Vector4 p3 = view.viewProjection * Vector4(b.position + r - u, 1.0f);
            const Vector4 t0[3] = {p0, p1, p2};
            const Vector4 t1[3] = {p0, p2, p3};
            // Drawn without culling and, being blended, without writing depth: opaque surfaces in
            // front hide a billboard, but billboards do not hide one another.
            ClipAndDraw(t0, b.color, blend, false);
            ClipAndDraw(t1, b.color, blend, false);
        }
    }
}

void SoftwareRasterizer::DrawSprites(const SpriteBatch& batch) {
    const auto verts = batch.vertices();
    for (const SpriteBatch::Batch& run : batch.batches()) {
        int x0 = 0, y0 = 0, x1 = width, y1 = height;
        if (run.clipped) {
            // Gives the first pixel whose centre is on or past the edge: 10.5 gives 10, 10.6 gives
            // 11. The maximum edge uses the same formula as an exclusive bound, so two rectangles
            // that meet at an edge share no pixel.
            x0 = std::max(0, static_cast<int>(std::ceil(run.clipRect.xMin() - 0.5f)));
            y0 = std::max(0, static_cast<int>(std::ceil(run.clipRect.yMin() - 0.5f)));
            x1 = std::min(width, static_cast<int>(std::ceil(run.clipRect.xMax() - 0.5f)));
            y1 = std::min(height, static_cast<int>(std::ceil(run.clipRect.yMax() - 0.5f)));
        }
        for (int i = run.firstVertex; i + 2 < run.firstVertex + run.vertexCount; i += 3) {
            ScreenVertex s[3];
            for (int k = 0; k < 3; ++k) {
                const UiVertex& v = verts[i + k];
                s[k] = {v.pos.x, v.pos.y, 0.0f, v.uv.x, v.uv.y, v.color};
            }
            // Without depth testing, later sprites cover earlier ones, so the order of the batches
            // is the drawing order. A null texture leaves just the vertex colours.
            DrawScreenTriangle(s[0], s[1], s[2], Blend::Alpha, false, false, run.texture, x0, y0, x1, y1);
        }
    }
}

void SoftwareRasterizer::ClipAndDraw(const Vector4* clip, const Color& colour, Blend blend, bool cullBack) {
    // Only the near plane needs real clipping: the viewport bounds and the
    // depth range are enforced per pixel.
    Vector4 polygon[4];
    int n = 0;
    for (int i = 0; i < 3; ++i) {
        const Vector4& a = clip[i];
        const Vector4& b = clip[(i + 1) % 3];
        // Clip-space distance from the near plane z = -w; zero or more is in front of it and kept.
        const float da = a.z + a.w, db = b.z + b.w;
        if (da >= 0.0f) polygon[n++] = a;
        if ((da >= 0.0f) != (db >= 0.0f)) {
            // The fraction of the way from a to b at which the edge meets the plane: da = 1 and db
            // = -3 give 0.25. The signs differ here, so the divisor cannot be zero.
            const float t = da / (da - db);
            polygon[n++] = a + (b - a) * t;
        }
    }
    if (n < 3) return;
    ScreenVertex s[4];
    for (int i = 0; i < n; ++i) {
        // Keeps the perspective division below away from zero.
        const float w = Mathf::Max(polygon[i].w, 1e-6f);
        // Maps -1..1 to the viewport and to depth 0..1: with vx = 0 and vw = 200, x / w = 0.5
        // lands at pixel 150.
        s[i] = {vx + (polygon[i].x / w * 0.5f + 0.5f) * vw, vy + (polygon[i].y / w * 0.5f + 0.5f) * vh,
                polygon[i].z / w * 0.5f + 0.5f, 0.0f, 0.0f, colour};
    }
    // A fan around the first corner, which keeps the winding that culling relies on.
    for (int i = 1; i + 1 < n; ++i)
        DrawScreenTriangle(s[0], s[i], s[i + 1], blend, cullBack, true, nullptr, vx, vy, vx + vw, vy + vh);
}

// Visits the pixels of the triangle's bounding box and weighs the three corners at each centre.
// clipX1 and clipY1 are exclusive and must lie within the target, as pixels are not checked again
// later.
void SoftwareRasterizer::DrawScreenTriangle(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c,
                                            Blend blend, bool cullBack, bool depthTest, const Texture2D* texture,
                                            int clipX0, int clipY0, int clipX1, int clipY1) {
    const float area = Edge(a.x, a.y, b.x, b.y, c.x, c.y);
    // Too thin to fill, and dividing by its area would blow up the weights.
    if (Mathf::Abs(area) < 1e-8f) return;
    // Front faces wind clockwise on screen (y up), which is a negative area.
    if (cullBack && area > 0.0f) return;
    const int x0 = std::max(clipX0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
    const int y0 = std::max(clipY0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
    const int x1 = std::min(clipX1 - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
    const int y1 = std::min(clipY1 - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
    if (x0 > x1 || y0 > y1) return;
    // Counts triangles after clipping and culling, even when no pixel passes the tests below.
    ++triangleCount;
    // Dividing by the signed area makes the inside weights positive for either winding, so
    // unculled triangles fill whichever way they turn.
    const float inv = 1.0f / area;
    // Blended surfaces leave the depth alone, so what is drawn later behind them still appears.
    const bool writeDepth = blend == Blend::Opaque;
    for (int y = y0; y <= y1; ++y) {
        const float py = y + 0.5f;
        for (int x = x0; x <= x1; ++x) {
            const float px = x + 0.5f;
            // The weight of corner a, measured from the opposite edge: 1 at a, 0 along b-c.
            const float l0 = Edge(b.x, b.y, c.x, c.y, px, py) * inv;
            const float l1 = Edge(c.x, c.y, a.x, a.y, px, py) * inv;
            const float l2 = 1.0f - l0 - l1;
            if (l0 < 0.0f || l1 < 0.0f || l2 < 0.0f) continue;
            if (depthTest) {
                const float z = l0 * a.z + l1 * b.z + l2 * c.z;
                float& stored = depth[std::size_t(y) * width + x];
                // The range test also does the far clipping that ClipAndDraw leaves out. At equal
                // depth the pixel drawn first stays.
                if (z < 0.0f || z > 1.0f || z >= stored) continue;
                if (writeDepth) stored = z;
            }
            Color colour = a.colour * l0 + b.colour * l1 + c.colour * l2;
            if (texture) colour = colour * SampleNearest(*texture, a.u * l0 + b.u * l1 + c.u * l2, a.v * l0 + b.v * l1 + c.v * l2);
            WritePixel(x, y, colour, blend);
        }
    }
}

void SoftwareRasterizer::WritePixel(int x, int y, const Color& c, Blend blend) {
    std::uint8_t* p = &target->rawData()[(std::size_t(y) * width + x) * 4];
    switch (blend) {
        case Blend::Opaque:
            p[0] = ToByte(c.r);
            p[1] = ToByte(c.g);
            p[2] = ToByte(c.b);
            p[3] = 255;
            break;
        case Blend::Alpha: {
            const float a = Mathf::Clamp01(c.a);
            // The source is weighted by its alpha: 1.0 at alpha 0.25 over a stored 51 (0.2) gives
            // 0.25 + 0.15 = 0.4, stored as 102.
            for (int k = 0; k < 3; ++k) p[k] = ToByte(c[k] * a + (p[k] / 255.0f) * (1.0f - a));
            p[3] = ToByte(a + (p[3] / 255.0f) * (1.0f - a));
            break;
        }
        case Blend::Additive: {
            const float a = Mathf::Clamp01(c.a);
            // Only brightens, with ToByte stopping the sum at 255; the stored alpha is left as it
            // was.
            for (int k = 0; k < 3; ++k) p[k] = ToByte(p[k] / 255.0f + c[k] * a);
            break;
        }
    }
}

}  // namespace fc
