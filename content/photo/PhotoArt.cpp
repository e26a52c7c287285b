/*
 * Draws the photo screen's pictures in code instead of loading them. Shapes are signed distances,
 * negative inside, which are combined by min to join, max to intersect and a negated distance to
 * cut away. Three icons pass such a function to DrawMask, while the broken picture fills its own
 * texture pixel by pixel.
 */
#include "content/photo/PhotoArt.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Color.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/ProceduralArt.h"
#include "engine/ui/Sprite.h"

namespace fc {
namespace {

constexpr int size = 128;
constexpr float centre = size * 0.5f;

using ProceduralArt::Cover;
using ProceduralArt::DrawMask;

// Signed distance to a box of half sizes (hx, hy) with corner radius r.
float Box(float x, float y, float hx, float hy, float r = 0.0f) {
    // With no radius, a point 3 past one side and 4 past the other gives 5. Inside, the result is
    // minus the distance to the nearest side. The radius shrinks the box first and is taken off
    // again at the end, which rounds the corners but keeps the outer size.
    const float qx = std::fabs(x) - hx + r;
    const float qy = std::fabs(y) - hy + r;
    const float outside = std::sqrt(std::max(qx, 0.0f) * std::max(qx, 0.0f) + std::max(qy, 0.0f) * std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

}  // namespace

std::shared_ptr<const Sprite> PhotoArt::CameraIcon() {
    // A function-local static: the sprite is drawn on the first call and later calls share it.
    static const auto sprite = DrawMask(size, [](float x, float y) {
        float body = Box(x, y + 6.0f, 50.0f, 32.0f, 8.0f);
        body = std::min(body, Box(x + 14.0f, y - 30.0f, 16.0f, 8.0f, 3.0f));  // the viewfinder's hump
        // The lens is a ring from radius 15 to 25. The hole cut in the body has radius 27, so a
        // gap of 2 separates them.
        const float r = std::sqrt(x * x + (y + 6.0f) * (y + 6.0f));
        const float lens = std::fabs(r - 20.0f) - 5.0f;
        // The body with the lens cut out as a ring.
        return std::min(std::max(body, -(r - 27.0f)), lens);
    });
    return sprite;
}

std::shared_ptr<const Sprite> PhotoArt::GalleryIcon() {
    static const auto sprite = DrawMask(size, [](float x, float y) {
        // Taking the absolute distance less 5 turns the solid box into an outline 10 thick.
        const float frame = std::fabs(Box(x, y, 52.0f, 40.0f, 6.0f)) - 5.0f;
        // Two hills and a sun inside the frame.
        const float hill1 = std::max(std::fabs(x + 14.0f) * 0.9f + (y + 34.0f) - 38.0f, -(y + 34.0f));
        // A triangle standing on y = -34 with its peak 30 higher, at x = 20.
        const float hill2 = std::max(std::fabs(x - 20.0f) * 1.1f + (y + 34.0f) - 30.0f, -(y + 34.0f));
        const float sun = std::sqrt((x - 26.0f) * (x - 26.0f) + (y - 16.0f) * (y - 16.0f)) - 9.0f;
        // The hills are clipped to the inside of the frame because the first one would reach x =
        // -56, past the frame's edge.
        return std::min({frame, std::max(std::min(hill1, hill2), Box(x, y, 46.0f, 34.0f)), sun});
    });
    return sprite;
}

std::shared_ptr<const Sprite> PhotoArt::FrameCorner() {
    static const auto sprite = DrawMask(size, [](float x, float y) {
        // The two bars overlap near (-58, -58), which makes the lower-left corner.
        const float across = Box(x + 20.0f, y + 58.0f, 40.0f, 5.0f);
        const float up = Box(x + 58.0f, y + 20.0f, 5.0f, 40.0f);
        return std::min(across, up);
    });
    return sprite;
}

std::shared_ptr<const Sprite> PhotoArt::BrokenPicture() {
    static const auto sprite = [] {
        constexpr int w = 160;
        constexpr int h = 90;
        auto texture = std::make_shared<Texture2D>(w, h, TextureFormat::RGB8);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Measures from the middle of the picture to pixel centres, so x runs evenly from
                // -79.5 to 79.5.
                const float u = x - w * 0.5f + 0.5f;
                const float v = y - h * 0.5f + 0.5f;
                // A picture frame torn by a zigzag, on dark grey.
                const float frame = std::fabs(Box(u, v, 34.0f, 24.0f, 3.0f)) - 2.5f;
                // Adding 60 keeps the fmod argument positive, as v does not go below -44.5. The
                // tear swings between u = -12 and u = 24 and is 4 wide.
                const float zig = std::fabs(u - 6.0f * std::fabs(std::fmod(v + 60.0f, 12.0f) - 6.0f) + 12.0f) - 2.0f;
                const float mark = std::min(frame, std::max(zig, Box(u, v, 34.0f, 24.0f)));
                const float c = Mathf::Lerp(0.22f, 0.62f, Cover(mark));
                texture->SetPixel(x, y, Color(c, c, c * 1.02f, 1.0f));
            }
        }
        texture->Apply();
        return Sprite::Create(texture, Rect(0, 0, static_cast<float>(w), static_cast<float>(h)));
    }();
    return sprite;
}

}  // namespace fc
