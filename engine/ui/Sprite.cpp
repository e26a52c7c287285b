/*
 * Builds sprites and turns their pixel rectangle into texture coordinates; both factories end in
 * Create, so the check there covers shared and unowned textures alike.
 */
#include "engine/ui/Sprite.h"

#include "engine/platform/Log.h"
#include "engine/render/Texture2D.h"

namespace fc {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<const Texture2D> texture, const Rect& rect, const Vector2& pivot,
                                       float pixelsPerUnit, const Vector4& border) {
    auto sprite = std::make_shared<Sprite>();
    sprite->tex = std::move(texture);
    sprite->area = rect;
    sprite->pivotPoint = pivot;
    // NaN fails this test as well, and ppu then keeps its default of 100.
    if (pixelsPerUnit > 0.0f) {
        sprite->ppu = pixelsPerUnit;
    } else {
        Log::Warning("Sprite: pixelsPerUnit must be positive; using 100");
    }
    sprite->edges = border;
    return sprite;
}

std::shared_ptr<Sprite> Sprite::CreateUnowned(const Texture2D* texture, const Rect& rect, const Vector2& pivot,
                                              float pixelsPerUnit, const Vector4& border) {
    // Aliasing constructor: a shared_ptr that points at the texture but owns nothing.
    return Create(std::shared_ptr<const Texture2D>(std::shared_ptr<const Texture2D>(), texture), rect, pivot,
                  pixelsPerUnit, border);
}

Rect Sprite::uvRect() const {
    // Without a texture of positive size the full range is returned, so the divisions below never
    // divide by zero.
    if (!tex || tex->width() <= 0 || tex->height() <= 0) return {0.0f, 0.0f, 1.0f, 1.0f};
    const float w = static_cast<float>(tex->width());
    const float h = static_cast<float>(tex->height());
    // An area of 64 x 32 at (128, 0) in a 256 x 128 texture gives (0.5, 0, 0.25, 0.25).
    return {area.x / w, area.y / h, area.width / w, area.height / h};
}

}  // namespace fc
