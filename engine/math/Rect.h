#pragma once

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"

namespace fc {

// A 2D rectangle from (x, y) with width and height (UI and screen space, y up).
// Contains and Overlaps treat the min edges as inside and the max edges as
// outside, so rects that tile a screen never both claim a point; a negative
// width or height is read as the same rect measured the other way.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float width, float height) : x(x), y(y), width(width), height(height) {}
    constexpr Rect(const Vector2& position, const Vector2& size)
        : x(position.x), y(position.y), width(size.x), height(size.y) {}
    static Rect MinMaxRect(float xMin, float yMin, float xMax, float yMax) {
        return {xMin, yMin, xMax - xMin, yMax - yMin};
    }

    static const Rect zero;

    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    // Moving one edge keeps the opposite edge where it is.
    void SetXMin(float v) { width = xMax() - v; x = v; }
    void SetYMin(float v) { height = yMax() - v; y = v; }
    void SetXMax(float v) { width = v - x; }
    void SetYMax(float v) { height = v - y; }

    Vector2 position() const { return {x, y}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vector2 min() const { return {xMin(), yMin()}; }
    Vector2 max() const { return {xMax(), yMax()}; }

    bool Contains(const Vector2& point) const {
        Rect n = Normalized();
        return point.x >= n.x && point.x < n.xMax() && point.y >= n.y && point.y < n.yMax();
    }
    bool Overlaps(const Rect& other) const {
        Rect a = Normalized();
        Rect b = other.Normalized();
        return b.xMax() > a.x && b.x < a.xMax() && b.yMax() > a.y && b.y < a.yMax();
    }
    // The same area with a non-negative width and height.
    Rect Normalized() const {
        return MinMaxRect(Mathf::Min(x, xMax()), Mathf::Min(y, yMax()), Mathf::Max(x, xMax()), Mathf::Max(y, yMax()));
    }

    bool operator==(const Rect& o) const = default;
};

inline constexpr Rect Rect::zero{0.0f, 0.0f, 0.0f, 0.0f};

}  // namespace fc
