/*
 * Draws the HUD shapes as signed distance functions, negative inside, around an origin at the
 * sprite's middle. In them min joins two shapes and max keeps their overlap. Each sprite is made
 * on the first call and shared afterwards, so callers such as MiniMapRenderer can compare the
 * pointers to tell which shape an Image has.
 */
#include "kits/joystick/HudArt.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Color.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"
#include "engine/ui/ProceduralArt.h"
#include "engine/ui/Sprite.h"

namespace fc {
namespace {

constexpr int size = 128;
constexpr float centre = size * 0.5f;

using ProceduralArt::DrawMask;

// Distance to the nearest point of the segment, less half its width, which also rounds the ends.
// The end points must differ, or the division is 0 / 0.
float Segment(float x, float y, float ax, float ay, float bx, float by, float halfWidth) {
    const Vector2 p(x - ax, y - ay);
    const Vector2 d(bx - ax, by - ay);
    const float t = Mathf::Clamp01(Vector2::Dot(p, d) / Vector2::Dot(d, d));
    return (p - d * t).magnitude() - halfWidth;
}

}  // namespace

std::shared_ptr<const Sprite> HudArt::Disc() {
    static const auto sprite =
        DrawMask(size, [](float x, float y) { return std::sqrt(x * x + y * y) - (centre - 2.0f); });
    return sprite;
}

std::shared_ptr<const Sprite> HudArt::Ring() {
    // A band from radius 51 to 61, inside the half size of 64.
    static const auto sprite =
        DrawMask(size, [](float x, float y) { return std::fabs(std::sqrt(x * x + y * y) - 56.0f) - 5.0f; });
    return sprite;
}

std::shared_ptr<const Sprite> HudArt::Wheel() {
    static const auto sprite = DrawMask(size, [](float x, float y) {
        const float r = std::sqrt(x * x + y * y);
        float d = std::fabs(r - 54.0f) - 7.0f;      // rim
        d = std::min(d, r - 13.0f);                  // hub
        d = std::min(d, Segment(x, y, 0, 0, -50.0f, 6.0f, 5.0f));
        d = std::min(d, Segment(x, y, 0, 0, 50.0f, 6.0f, 5.0f));
        d = std::min(d, Segment(x, y, 0, 0, 0, -50.0f, 5.0f));
        // A mark at the top shows how far the wheel is turned.
        d = std::min(d, Segment(x, y, 0, 48.0f, 0, 61.0f, 5.0f));
        return d;
    });
    return sprite;
}

std::shared_ptr<const Sprite> HudArt::Arrow() {
    static const auto sprite = DrawMask(size, [](float x, float y) {
        // A triangle pointing up with a short stem.
        const float head = std::max({-(y + 4.0f), (std::fabs(x) * 1.1f + y) - 44.0f});
        // The stem's top at -2 overlaps the head's base at -4, so no gap shows between them.
        const float stem = std::max({std::fabs(x) - 12.0f, -(y + 44.0f), y + 2.0f});
        return std::min(head, stem);
    });
    return sprite;
}

}  // namespace fc
