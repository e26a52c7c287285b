/*
 * Draws the menu's sprites pixel by pixel. Most shapes are signed distances, negative inside and
 * positive outside, which Cover turns into an alpha; combining shapes is then a matter of taking
 * the smaller distance. Camo and Hazard instead colour their whole area from noise or a stripe
 * pattern. Each method keeps its sprite in a function-local static, so the drawing cost falls on
 * the first call.
 */
#include "content/menu/MenuArt.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/ProceduralArt.h"
#include "engine/ui/Sprite.h"

namespace fc {
namespace {

using ProceduralArt::Cover;
using ProceduralArt::DrawSprite;
using ProceduralArt::Noise;
using ProceduralArt::WithAlpha;

// Signed distance to a rounded box centred at (cx, cy) with half-sizes hx, hy.
float BoxDistance(float x, float y, float cx, float cy, float hx, float hy, float r) {
    // Measures from the inner box left after taking r off each half-size, so r must not exceed hx
    // or hy. For half-sizes of 31, r = 12 and centre 32, the point (63, 32) gives qx = 12 and qy =
    // -19, and the result is 12 + 0 - 12 = 0, right on the edge.
    const float qx = std::fabs(x - cx) - (hx - r);
    const float qy = std::fabs(y - cy) - (hy - r);
    const float outside = std::sqrt(std::max(qx, 0.0f) * std::max(qx, 0.0f) + std::max(qy, 0.0f) * std::max(qy, 0.0f));
    // The first term rounds the corners, the second gives the depth inside the inner box. At the
    // centre of that same box it is 0 - 19 - 12 = -31.
    return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

}  // namespace

std::shared_ptr<const Sprite> MenuArt::Plate() {
    static const std::shared_ptr<const Sprite> sprite = DrawSprite(
        64,
        [](float x, float y) {
            const float d = BoxDistance(x, y, 32.0f, 32.0f, 31.0f, 31.0f, 12.0f);
            // The darkening starts 3.5 pixels inside the edge and is complete about 2.4 pixels
            // inside it.
            const float rim = Mathf::Clamp01((d + 3.5f) * 0.9f);  // 0 inside .. 1 at the rim
            // A faint vertical gradient: white at y = 64, and 0.88 grey at y = 0, since only 0.6
            // of the way to 0.80 is taken.
            const Color inner = Color::Lerp(Color(1, 1, 1), Color(0.80f, 0.80f, 0.80f), (64.0f - y) / 64.0f * 0.6f);
            const Color c = Color::Lerp(inner, Color(0.45f, 0.45f, 0.45f), rim);
            return WithAlpha(c, Cover(d));
        },
        18.0f);
    return sprite;
}

std::shared_ptr<const Sprite> MenuArt::Rounded() {
    static const std::shared_ptr<const Sprite> sprite = DrawSprite(
        64,
        [](float x, float y) {
            // The same box and corner radius as Plate, so the two outlines coincide when drawn at
            // the same size.
            return WithAlpha(Color::white, Cover(BoxDistance(x, y, 32.0f, 32.0f, 31.0f, 31.0f, 12.0f)));
        },
        18.0f);
    return sprite;
}

std::shared_ptr<const Sprite> MenuArt::Disc() {
    static const std::shared_ptr<const Sprite> sprite = DrawSprite(64, [](float x, float y) {
        return WithAlpha(Color::white, Cover(Vector2(x - 32.0f, y - 32.0f).magnitude() - 30.5f));
    });
    return sprite;
}

std::shared_ptr<const Sprite> MenuArt::Ring() {
    static const std::shared_ptr<const Sprite> sprite = DrawSprite(64, [](float x, float y) {
        const float r = Vector2(x - 32.0f, y - 32.0f).magnitude();
        // A band 3.5 to either side of radius 27, so from 23.5 to 30.5; its outer edge matches
        // that of Disc.
        return WithAlpha(Color::white, Cover(std::fabs(r - 27.0f) - 3.5f));
    });
    return sprite;
}

std::shared_ptr<const Sprite> MenuArt::Padlock() {
    static const std::shared_ptr<const Sprite> sprite = DrawSprite(64, [](float x, float y) {
        const float body = BoxDistance(x, y, 32.0f, 22.0f, 20.0f, 16.0f, 5.0f);
        // The shackle: the upper half of a ring, with straight legs down into the body.
        const float ringDistance = std::fabs(Vector2(x - 32.0f, y - 40.0f).magnitude() - 12.0f) - 3.5f;
        // Two upright bars centred on x = 20 and x = 44. They have the ring's radius and
        // thickness, so they meet it at y = 40 without a step.
        const float legDistance = std::fabs(std::fabs(x - 32.0f) - 12.0f) - 3.5f;
        // Below y = 30 the constant 1 means outside. The legs end there unseen, because the body
        // reaches up to y = 38.
        const float shackle = y >= 40.0f ? ringDistance : (y > 30.0f ? legDistance : 1.0f);
        // The smaller distance joins a round hole with a slot below it.
        const float keyhole = std::min(Vector2(x - 32.0f, y - 25.0f).magnitude() - 4.5f,
                                       BoxDistance(x, y, 32.0f, 18.0f, 2.0f, 6.0f, 0.0f));
        Color c = Color::Lerp(Color(1, 1, 1), Color(0.72f, 0.72f, 0.72f), Mathf::Clamp01((44.0f - y) / 44.0f));
        // The keyhole is painted dark, not cut out: the alpha below still comes from the body and
        // shackle.
        if (keyhole < 0.0f) c = Color(0.12f, 0.12f, 0.12f);
        return WithAlpha(c, Cover(std::min(body, shackle)));
    });
    return sprite;
}

std::shared_ptr<const Sprite> MenuArt::Star() {
    static const std::shared_ptr<const Sprite> sprite = DrawSprite(64, [](float x, float y) {
        // The distance to a five-pointed star, point up: fold the plane into
        // one tenth of the star by its mirror lines, then measure to one edge.
        const Vector2 k1(0.809016994f, -0.587785252f);
        const Vector2 k2(-k1.x, k1.y);
        const float r = 29.0f;
        const float rf = 0.45f;
        // The centre sits at 30, not 32, because a star reaches less far down than up: the tip is
        // at 59 and the two lower points near 6.5, which leaves similar margins.
        Vector2 p(std::fabs(x - 32.0f), y - 30.0f);
        // Reflects only points on the far side of the mirror line; for the others the projection
        // is clamped to 0 and p is unchanged.
        p = p - k1 * (2.0f * std::max(Vector2::Dot(k1, p), 0.0f));
        p = p - k2 * (2.0f * std::max(Vector2::Dot(k2, p), 0.0f));
        p.x = std::fabs(p.x);
        p.y -= r;
        // The direction from the tip to the neighbouring inner corner, scaled so that h = r spans
        // the whole edge. A smaller rf pulls the inner corners in and makes the points thinner.
        const Vector2 ba = Vector2(-k1.y, k1.x) * rf - Vector2(0.0f, 1.0f);
        const float h = Mathf::Clamp(Vector2::Dot(p, ba) / Vector2::Dot(ba, ba), 0.0f, r);
        // The sign tells which side of the edge p is on. The star's centre becomes (0, -29) and
        // gives about -7.7, so negative is inside.
        const float side = p.y * ba.x - p.x * ba.y;
        const float distance = (p - ba * h).magnitude() * (side < 0.0f ? -1.0f : 1.0f);
        return WithAlpha(Color::white, Cover(distance));
    });
    return sprite;
}

std::shared_ptr<const Sprite> MenuArt::Camo() {
    static const std::shared_ptr<const Sprite> sprite = DrawSprite(256, [](float x, float y) {
        // Large patches broken up by finer ones; the weights add up to 1, so the thresholds below
        // apply to the plain noise range. They must stay in ascending order: 0.6 passes the first
        // two and takes the third colour.
        const float n = Noise(x / 32.0f, y / 32.0f, 8) * 0.65f + Noise(x / 12.0f, y / 12.0f, 22) * 0.35f;
        if (n < 0.36f) return Color(0.14f, 0.16f, 0.09f);
        if (n < 0.52f) return Color(0.30f, 0.34f, 0.19f);
        if (n < 0.66f) return Color(0.44f, 0.40f, 0.26f);
        return Color(0.22f, 0.26f, 0.14f);
    });
    return sprite;
}

std::shared_ptr<const Sprite> MenuArt::Hazard() {
    // A long strip: trims are far wider than tall, so the stripes keep their slant.
    static const std::shared_ptr<const Sprite> sprite = [] {
        constexpr int width = 512;
        constexpr int height = 8;
        auto texture = std::make_shared<Texture2D>(width, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // Each row shifts the pattern by one pixel, giving 45 degree stripes 8 pixels
                // wide. At y = 2, x = 5 is yellow (7) and x = 6 is dark (8). The width is a
                // multiple of 16, so the pattern also meets itself at the ends.
                const bool yellow = (x + y) % 16 < 8;
                texture->SetPixel(x, y, yellow ? Color(0.96f, 0.72f, 0.10f) : Color(0.10f, 0.10f, 0.08f));
            }
        }
        texture->Apply();
        return Sprite::Create(texture, Rect(0, 0, width, height));
    }();
    return sprite;
}

}  // namespace fc
