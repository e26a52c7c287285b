#pragma once

#include "engine/math/Rect.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Font.h"

#include <cstdint>
#include <unordered_map>

namespace fc {

// Every glyph the UI has drawn, at every pixel size, in one R8 texture, so all
// text of a frame can share one draw call. Glyphs are rasterised the first
// time they are asked for. When the texture is full it is cleared and
// generation() goes up; texts built against an older generation rebuild.
class GlyphAtlas {
public:
    struct Glyph {
        Rect uv;
        Rect box;  // pixels relative to the pen on the baseline, y up
        bool visible = false;
    };

    explicit GlyphAtlas(int size = 1024);

    // Null only for a glyph too big for even an empty atlas (logged once).
    const Glyph* Find(const Font& font, char32_t codepoint, int pixelSize);
    const Texture2D& texture() const { return tex; }
    // A texel-centred uv inside a block of opaque texels: plain-colour quads
    // sample it and so batch with text.
    Vector2 whiteUv() const;
    std::uint32_t generation() const { return gen; }
    int glyphCount() const { return static_cast<int>(glyphs.size()); }
    // Uploads glyphs added since the last call.
    void ApplyIfDirty();

private:
    static constexpr int padding = 1;
    static constexpr int whiteSize = 4;

    bool Reserve(int width, int height, int& x, int& y);
    void Clear();
    void ReserveWhite();
    void Blit(const Font::GlyphBitmap& bitmap, int x, int y);

    Texture2D tex;
    std::unordered_map<std::uint64_t, Glyph> glyphs;
    Font::GlyphBitmap scratch;
    int penX = padding;
    int penY = padding;
    int rowHeight = 0;
    std::uint32_t gen = 1;
    bool dirty = false;
    bool warnedTooBig = false;
};

}  // namespace fc
