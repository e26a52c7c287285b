#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/render/SpriteBatch.h"

#include <span>
#include <vector>

namespace fc {

class GlyphAtlas;
class RectTransform;
class Texture2D;

// What a graphic may need to build its triangles.
struct MeshContext {
    GlyphAtlas* atlas = nullptr;  // text only; null builds no glyphs
    float pixelScale = 1.0f;      // screen pixels per canvas unit
};

// Something a canvas draws and touches can hit. The triangles are built in the
// element's local rect space and cached: they are rebuilt only when marked
// dirty, when the rect changes or when the pixel scale changes. Colour, tint
// and group alpha are applied at drawing time, so changing them is free.
class Graphic : public Behaviour {
public:
    bool raycastTarget = true;

    const Color& color() const { return baseColor; }
    void SetColor(const Color& value) { baseColor = value; }
    // A second multiplier owned by Selectable transitions.
    const Color& tint() const { return tintColor; }
    void SetTint(const Color& value) { tintColor = value; }
    Color drawColor() const { return baseColor * tintColor; }

    RectTransform* rectTransform() const;
    virtual const Texture2D* mainTexture() const { return nullptr; }
    // A point inside the rect (local space) counts as a hit unless a subclass says otherwise.
    virtual bool IsRaycastLocationValid(const Vector2& /*localPoint*/) const { return true; }

    std::span<const UiVertex> GetMesh(const MeshContext& context);
    void SetVerticesDirty() { dirty = true; }

protected:
    virtual void OnPopulateMesh(std::vector<UiVertex>& verts, const Rect& rect, const MeshContext& context) = 0;
    // Extra reasons to rebuild (Text: the glyph atlas was reset).
    virtual bool MeshOutdated(const MeshContext& /*context*/) const { return false; }

    static void AddQuad(std::vector<UiVertex>& verts, const Rect& pos, const Rect& uv, const Color& color = Color::white);

private:
    Color baseColor = Color::white;
    Color tintColor = Color::white;
    std::vector<UiVertex> mesh;
    Rect meshRect;
    float meshScale = 0.0f;
    bool dirty = true;
};

}  // namespace fc
