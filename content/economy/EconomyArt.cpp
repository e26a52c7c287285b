/*
 * Paints pictures pixel by pixel from formulas. Each function hands Paint a shade function, which
 * is stored in the texture and run later, and Whole wraps the texture in a sprite. A shade lays
 * its shapes over one another from back to front with Over. Cover turns a distance from a shape's
 * edge, negative inside, into a soft-edged coverage. The wheel and reward sprites are kept in
 * function statics, while the cloth, gear and swatch functions make a new object on each call.
 */
#include "content/economy/EconomyArt.h"

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/ProceduralArt.h"
#include "engine/ui/Sprite.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace fc {
namespace {

using Shader = std::function<Color(float x, float y)>;  // pixel centre, bottom-left origin

// Painted the first time the picture is needed (its panel opens), not while
// the menu is built: most visits never open the shop or the wheel.
std::shared_ptr<Texture2D> Paint(int width, int height, Shader shade) {
    auto texture = std::make_shared<Texture2D>(width, height);
    // This runs after the caller has returned, so it owns the shade, and a shade must capture what
    // it needs by value. A captured reference would dangle by then.
    texture->SetDeferredContent([shade = std::move(shade)](Texture2D& t) {
        for (int y = 0; y < t.height(); ++y) {
            for (int x = 0; x < t.width(); ++x) t.SetPixel(x, y, shade(x + 0.5f, y + 0.5f));
        }
        t.Apply();
    });
    return texture;
}

std::shared_ptr<const Sprite> Whole(std::shared_ptr<Texture2D> texture) {
    // The size is read before the pointer is moved away below.
    const Rect all(0.0f, 0.0f, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
    return Sprite::Create(std::move(texture), all);
}

using ProceduralArt::Cover;
using ProceduralArt::Hash;
using ProceduralArt::Noise;
using ProceduralArt::WithAlpha;

// Colour b laid over a with coverage t.
Color Over(const Color& a, const Color& b, float t) { return Color::Lerp(a, b, Mathf::Clamp01(t)); }

// Clockwise angle from the top, degrees 0..360.
float ClockAngle(float dx, float dy) {
    // The arguments are swapped from the usual order, which puts zero at the top and turns
    // clockwise: a point to the right gives 90, one to the left gives -90 and so 270.
    float a = std::atan2(dx, dy) * Mathf::Rad2Deg;
    return a < 0.0f ? a + 360.0f : a;
}

// No two neighbours share a colour, the last and the first included; keep it so when changing one,
// or two sectors run together.
constexpr Color sectorColours[EconomyArt::wheelSectors] = {
    {0.86f, 0.20f, 0.14f, 1.0f}, {0.96f, 0.70f, 0.12f, 1.0f}, {0.30f, 0.42f, 0.20f, 1.0f},
    {0.90f, 0.86f, 0.68f, 1.0f}, {0.15f, 0.40f, 0.62f, 1.0f}, {0.96f, 0.70f, 0.12f, 1.0f},
    {0.86f, 0.20f, 0.14f, 1.0f}, {0.30f, 0.42f, 0.20f, 1.0f}, {0.96f, 0.70f, 0.12f, 1.0f},
    {0.15f, 0.40f, 0.62f, 1.0f}, {0.90f, 0.86f, 0.68f, 1.0f}, {0.45f, 0.20f, 0.45f, 1.0f},
};

}  // namespace

std::shared_ptr<const Sprite> EconomyArt::WheelFace() {
    static const std::shared_ptr<const Sprite> sprite = Whole(Paint(512, 512, [](float x, float y) {
        const float dx = x - 256.0f;
        const float dy = y - 256.0f;
        const float r = std::sqrt(dx * dx + dy * dy);
        const float step = 360.0f / wheelSectors;
        const float a = ClockAngle(dx, dy);
        // The half step centres sector 0 on the top, and the remainder wraps its left half round:
        // 350 degrees gives 365 / 30, floor 12, so sector 0, while 20 gives 35 / 30, so sector 1.
        const int sector = static_cast<int>(std::floor((a + step * 0.5f) / step)) % wheelSectors;
        // Distance to the nearest spoke, in pixels along the arc.
        const float fromSpoke = std::fabs(std::fmod(a + step * 0.5f, step));
        // The angle is turned into arc length so that a spoke stays 4 pixels wide from hub to rim.
        // At 20 degrees the spoke is 5 degrees away, which at r = 200 is about 17 pixels.
        const float spokePixels = std::min(fromSpoke, step - fromSpoke) * Mathf::Deg2Rad * r;
        Color c = sectorColours[sector];
        c = Over(c, c * 0.78f, (r / 236.0f) * (r / 236.0f));  // darker towards the rim
        // Makes the colour opaque whatever the scaling did to its alpha; the round outline is cut
        // in the last line.
        c.a = 1.0f;
        c = Over(c, Color(0.98f, 0.96f, 0.88f), Cover(spokePixels - 2.0f));
        // Steel rim, then the outline.
        const float rim = Cover(std::fabs(r - 244.0f) - 10.0f);
        // The ring covers r = 234 to 254. It is light at the bottom and dark at the top, the
        // reverse of the frame's shading.
        c = Over(c, Color::Lerp(Color(0.62f, 0.64f, 0.62f), Color(0.30f, 0.32f, 0.30f), (y / 512.0f)), rim);
        c = Over(c, Color(0.12f, 0.12f, 0.10f), Cover(std::fabs(r - 254.0f) - 1.5f));
        // Hub.
        c = Over(c, Color(0.20f, 0.22f, 0.18f), Cover(r - 46.0f));
        c = Over(c, Color(0.96f, 0.70f, 0.12f), Cover(std::fabs(r - 42.0f) - 3.0f));
        return WithAlpha(c, Cover(r - 255.0f));
    }));
    return sprite;
}

std::shared_ptr<const Sprite> EconomyArt::WheelFrame() {
    static const std::shared_ptr<const Sprite> sprite = Whole(Paint(256, 256, [](float x, float y) {
        const float r = Vector2(x - 128.0f, y - 128.0f).magnitude();
        const float shade = Mathf::Clamp01(y / 256.0f);
        Color c = Color::Lerp(Color(0.16f, 0.18f, 0.11f), Color(0.36f, 0.40f, 0.22f), shade);
        c = Over(c, Color(0.10f, 0.11f, 0.07f), Cover(std::fabs(r - 116.0f) - 5.0f));  // the light groove
        c = Over(c, Color(0.96f, 0.70f, 0.12f), Cover(std::fabs(r - 126.0f) - 1.5f));
        // Only the outside is cut away. The frame has no hole, so the disc has to be drawn over
        // it.
        return WithAlpha(c, Cover(r - 127.5f));
    }));
    return sprite;
}

namespace {
// Both states use the same picture size and the same 8.5 pixel core, so one can replace the other
// without a jump.
std::shared_ptr<const Sprite> Bulb(bool on) {
    return Whole(Paint(32, 32, [on](float x, float y) {
        const float r = Vector2(x - 16.0f, y - 16.0f).magnitude();
        // Centred up and to the left of the bulb's middle, fading to nothing 7 pixels out.
        const float highlight = Mathf::Clamp01(1.0f - Vector2(x - 13.0f, y - 19.0f).magnitude() / 7.0f);
        if (!on) {
            Color c = Over(Color(0.42f, 0.30f, 0.10f), Color(0.70f, 0.58f, 0.34f), highlight * 0.6f);
            return WithAlpha(c, Cover(r - 8.5f));
        }
        const float glow = Mathf::Clamp01(1.0f - r / 16.0f);
        Color c = Over(Color(1.0f, 0.86f, 0.30f), Color(1.0f, 1.0f, 0.92f), highlight);
        const float core = Cover(r - 8.5f);
        // The core stays opaque and the glow takes over outside it. The square makes it fall off
        // fast: at r = 12 it is 0.25 x 0.25 x 0.8 = 0.05, and it reaches zero at r = 16, the
        // picture's edge.
        return Color(c.r, c.g, c.b, Mathf::Max(core, glow * glow * 0.8f));
    }));
}
}  // namespace

std::shared_ptr<const Sprite> EconomyArt::LightOff() {
    static const std::shared_ptr<const Sprite> sprite = Bulb(false);
    return sprite;
}

std::shared_ptr<const Sprite> EconomyArt::LightOn() {
    static const std::shared_ptr<const Sprite> sprite = Bulb(true);
    return sprite;
}

std::shared_ptr<const Sprite> EconomyArt::Pointer() {
    static const std::shared_ptr<const Sprite> sprite = Whole(Paint(64, 80, [](float x, float y) {
        // A rounded-top arrowhead pointing down: a triangle under a disc.
        const float cx = 32.0f;
        const float head = Vector2(x - cx, y - 56.0f).magnitude() - 22.0f;
        // At y = 56 this reaches 22, the disc's radius, so the sides run into the disc without a
        // step.
        const float halfWidth = (y - 6.0f) / 50.0f * 22.0f;  // 0 at the tip (y = 6)
        // Above y = 56 the triangle would go on widening past the disc, so outside its band a
        // large distance switches it off.
        const float tri = y < 6.0f || y > 56.0f ? 1e3f : std::fabs(x - cx) - halfWidth;
        // The smaller distance joins the two shapes into one.
        const float d = std::min(head, tri);
        // Adding 4 shrinks the red shape inwards, which leaves a pale border around it.
        Color c = Over(Color(0.98f, 0.96f, 0.90f), Color(0.84f, 0.16f, 0.10f), Cover(d + 4.0f));
        c = Over(c, Color(1.0f, 0.55f, 0.45f), Cover(Vector2(x - 26.0f, y - 62.0f).magnitude() - 6.0f) * 0.7f);
        return WithAlpha(c, Cover(d));
    }));
    return sprite;
}

std::shared_ptr<const Sprite> EconomyArt::Peg() {
    static const std::shared_ptr<const Sprite> sprite = Whole(Paint(16, 16, [](float x, float y) {
        const float r = Vector2(x - 8.0f, y - 8.0f).magnitude();
        Color c = Over(Color(0.55f, 0.56f, 0.55f), Color(1.0f, 1.0f, 1.0f), Cover(Vector2(x - 6.5f, y - 9.5f).magnitude() - 2.0f));
        return WithAlpha(c, Cover(r - 6.5f));
    }));
    return sprite;
}

std::shared_ptr<const Sprite> EconomyArt::CoinStack() {
    static const std::shared_ptr<const Sprite> sprite = Whole(Paint(96, 96, [](float x, float y) {
        Color c(0, 0, 0, 0);
        // Three coins seen from the side, then one face on.
        for (int i = 0; i < 3; ++i) {
            // Drawn from the bottom up, at 18, 29 and 40, so each coin overlaps the one below.
            const float cy = 18.0f + static_cast<float>(i) * 11.0f;
            // Distance in units of the ellipse's radii, zero on its edge. Multiplying by 9 below
            // brings it back to roughly pixels for the soft edge.
            const float d = Vector2((x - 40.0f) / 30.0f, (y - cy) / 9.0f).magnitude() - 1.0f;
            const float t = Cover(d * 9.0f);
            // On an empty pixel the blend starts from a dark gold with zero alpha, not from
            // transparent black, which would leave a dark fringe round the coin.
            if (t > 0.0f) c = Over(c.a > 0 ? c : Color(0.70f, 0.45f, 0.05f, 0.0f), Color(0.86f, 0.58f, 0.10f), t);
            const float top = Vector2((x - 40.0f) / 28.0f, (y - cy - 2.0f) / 7.0f).magnitude() - 1.0f;
            if (top < 0.0f) c = Over(c, Color(1.0f, 0.82f, 0.25f), Cover(top * 7.0f));
        }
        const float face = Vector2(x - 62.0f, y - 56.0f).magnitude();
        if (face < 28.0f) {
            Color f = Over(Color(0.86f, 0.58f, 0.10f), Color(1.0f, 0.84f, 0.30f), Cover(face - 22.0f));
            f = Over(f, Color(0.80f, 0.52f, 0.08f), Cover(std::fabs(face - 15.0f) - 1.5f));
            f = Over(f, Color(1.0f, 0.95f, 0.70f), Cover(Vector2(x - 55.0f, y - 64.0f).magnitude() - 4.0f) * 0.8f);
            // Where nothing is drawn yet, it starts from the coin's own colour at zero alpha, for
            // the same clean edge.
            c = Over(c.a > 0 ? c : Color(f.r, f.g, f.b, 0.0f), f, Cover(face - 27.5f));
            c.a = Mathf::Max(c.a, Cover(face - 27.5f));
        }
        return c;
    }));
    return sprite;
}

std::shared_ptr<const Sprite> EconomyArt::Burst() {
    static const std::shared_ptr<const Sprite> sprite = Whole(Paint(128, 128, [](float x, float y) {
        const float dx = x - 64.0f;
        const float dy = y - 64.0f;
        const float r = std::sqrt(dx * dx + dy * dy);
        const float a = ClockAngle(dx, dy);
        // Sixteen rays, 22.5 degrees apart, one of them straight up; the value swings between 0
        // and 1.
        const float ray = 0.5f + 0.5f * std::cos(a * Mathf::Deg2Rad * 16.0f);
        const float fade = Mathf::Clamp01(1.0f - r / 64.0f);
        // Squaring narrows the rays, and the 0.25 keeps a faint glow between them. Halfway out,
        // alpha is 0.45 on a ray and about 0.11 between two. The fade ends at r = 64, so the
        // square's edges never show.
        return Color(1.0f, 0.88f, 0.40f, fade * (0.25f + 0.75f * ray * ray) * 0.9f);
    }));
    return sprite;
}

std::shared_ptr<Texture2D> EconomyArt::CamoCloth(const std::array<Color, 4>& tones, int seed) {
    auto texture = Paint(128, 128, [tones, seed](float x, float y) {
        // Broad patches broken up by finer ones. The weights add up to 1, so the thresholds below
        // keep their meaning: 0.6 and 0.2 give 0.39 + 0.07 = 0.46, the second tone. The shifted
        // seeds keep the layers from repeating one pattern.
        const float n = Noise(x / 16.0f, y / 16.0f, 8, seed) * 0.65f + Noise(x / 6.0f, y / 6.0f, 21, seed + 7) * 0.35f;
        const Color c = n < 0.36f ? tones[0] : n < 0.5f ? tones[1] : n < 0.64f ? tones[2] : tones[3];
        const float weave = 0.94f + 0.06f * Hash(static_cast<int>(x), static_cast<int>(y), seed + 3);
        return Color(c.r * weave, c.g * weave, c.b * weave, 1.0f);
    });
    texture->wrapMode = TextureWrapMode::Repeat;
    return texture;
}

std::shared_ptr<Texture2D> EconomyArt::PlainGear(const Color& tone, int seed) {
    auto texture = Paint(64, 64, [tone, seed](float x, float y) {
        const float wear = 0.88f + 0.12f * Noise(x / 5.0f, y / 5.0f, 13, seed);
        float k = wear;
        // Stitched seams across and along.
        const float seam = std::min(std::fabs(std::fmod(y, 21.0f) - 10.5f), std::fabs(std::fmod(x, 32.0f) - 16.0f));
        // Measured from pixel centres, this makes the seams across one pixel thick (y = 10.5 is
        // hit exactly) and those along two (15.5 and 16.5 both lie 0.5 from 16).
        if (seam < 0.8f) k *= 0.72f;
        return Color(tone.r * k, tone.g * k, tone.b * k, 1.0f);
    });
    texture->wrapMode = TextureWrapMode::Repeat;
    return texture;
}

// The sprite shares the caller's texture instead of copying it. The texture must not be null, as
// its size is read at once.
std::shared_ptr<const Sprite> EconomyArt::Swatch(const std::shared_ptr<Texture2D>& texture) {
    return Whole(texture);
}

}  // namespace fc
