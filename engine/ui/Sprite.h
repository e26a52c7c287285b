#pragma once

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"

#include <memory>

namespace fc {

class Texture2D;

// A region of a texture for UI images. border (left, bottom, right, top, in
// texture pixels) marks the edges that a Sliced image keeps unstretched.
class Sprite {
public:
    // The sprite keeps the texture alive.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<const Texture2D> texture, const Rect& rect,
                                          const Vector2& pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f,
                                          const Vector4& border = {});
    // The caller keeps the texture alive for as long as the sprite is used.
    static std::shared_ptr<Sprite> CreateUnowned(const Texture2D* texture, const Rect& rect,
                                                 const Vector2& pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f,
                                                 const Vector4& border = {});

    const Texture2D* texture() const { return tex.get(); }
    const Rect& rect() const { return area; }
    const Vector2& pivot() const { return pivotPoint; }
    float pixelsPerUnit() const { return ppu; }
    const Vector4& border() const { return edges; }
    // rect() in 0..1 texture coordinates (bottom-left origin).
    Rect uvRect() const;

private:
    std::shared_ptr<const Texture2D> tex;
    Rect area;
    Vector2 pivotPoint;
    float ppu = 100.0f;
    Vector4 edges;
};

}  // namespace fc
