/*
 * Packs rasterised glyphs into one texture and remembers where each one went. Find looks a glyph
 * up by font, codepoint and size, and on a miss rasterises it, reserves a place, copies the pixels
 * and caches the result. When no place is left it clears everything once and tries again. These
 * steps change the raw texel data and set a flag, so ApplyIfDirty has to run after them and before
 * drawing.
 */
#include "engine/ui/GlyphAtlas.h"

#include "engine/platform/Log.h"

#include <algorithm>

namespace fc {
namespace {

// Codepoint in the low 32 bits, pixel size in the ten bits from 32, font id from bit 44 up, so the
// same letter at 14 px and 15 px gets two entries.
std::uint64_t Key(const Font& font, char32_t codepoint, int pixelSize) {
    return (static_cast<std::uint64_t>(font.id()) << 44) | (static_cast<std::uint64_t>(pixelSize & 0x3FF) << 32) |
           static_cast<std::uint64_t>(codepoint);
}

}  // namespace

GlyphAtlas::GlyphAtlas(int size) : tex(size, size, TextureFormat::R8) {
    tex.name = "UI glyph atlas";
    tex.filterMode = FilterMode::Bilinear;
    ReserveWhite();
}

Vector2 GlyphAtlas::whiteUv() const {
    // With padding 1 and a block of 4 this is 3, the middle of texels 1 to 4, so bilinear
    // filtering blends only white ones. It relies on the block being the first reservation after
    // the pen is reset.
    const float centre = padding + whiteSize * 0.5f;
    return {centre / static_cast<float>(tex.width()), centre / static_cast<float>(tex.height())};
}

void GlyphAtlas::ReserveWhite() {
    int x = 0, y = 0;
    if (!Reserve(whiteSize, whiteSize, x, y)) return;
    auto data = tex.rawData();
    for (int row = y; row < y + whiteSize; ++row)
        std::fill_n(data.data() + static_cast<std::size_t>(row) * tex.width() + x, whiteSize, std::uint8_t{255});
    dirty = true;
}

// The returned pointer survives later insertions but not a Clear, which a later Find may trigger;
// generation() reveals that.
const GlyphAtlas::Glyph* GlyphAtlas::Find(const Font& font, char32_t codepoint, int pixelSize) {
    const std::uint64_t key = Key(font, codepoint, pixelSize);
    if (auto it = glyphs.find(key); it != glyphs.end()) return &it->second;

    Glyph glyph;
    if (font.Rasterize(codepoint, static_cast<float>(pixelSize), scratch)) {
        int x = 0, y = 0;
        if (!Reserve(scratch.width, scratch.height, x, y)) {
            Clear();
            if (!Reserve(scratch.width, scratch.height, x, y)) {
                if (!warnedTooBig) Log::Warning("GlyphAtlas: a glyph is larger than the whole atlas; not drawn");
                warnedTooBig = true;
                return nullptr;
            }
        }
        Blit(scratch, x, y);
        const float w = static_cast<float>(tex.width()), h = static_cast<float>(tex.height());
        glyph.uv = {x / w, y / h, scratch.width / w, scratch.height / h};
        // The box starts at the bitmap's bottom edge: top 10 and height 13 give y = -3.
        glyph.box = {static_cast<float>(scratch.left), static_cast<float>(scratch.top - scratch.height),
                     static_cast<float>(scratch.width), static_cast<float>(scratch.height)};
        glyph.visible = true;
    }
    // Glyphs without pixels are cached too, with visible false, so a space is rasterised only
    // once.
    return &glyphs.emplace(key, glyph).first->second;
}

void GlyphAtlas::ApplyIfDirty() {
    if (!dirty) return;
    tex.Apply(false);
    dirty = false;
}

// Shelf packing: glyphs of one size are about the same height, so rows waste little.
bool GlyphAtlas::Reserve(int width, int height, int& x, int& y) {
    if (width + 2 * padding > tex.width() || height + 2 * padding > tex.height()) return false;
    // Opens a new shelf below the tallest glyph of the current one: from penY 1 with rowHeight 13
    // the next shelf starts at 15.
    if (penX + width + padding > tex.width()) {
        penX = padding;
        penY += rowHeight + padding;
        rowHeight = 0;
    }
    if (penY + height + padding > tex.height()) return false;
    x = penX;
    y = penY;
    penX += width + padding;
    rowHeight = std::max(rowHeight, height);
    return true;
}

void GlyphAtlas::Clear() {
    glyphs.clear();
    std::fill(tex.rawData().begin(), tex.rawData().end(), std::uint8_t{0});
    penX = padding;
    penY = padding;
    rowHeight = 0;
    ++gen;
    dirty = true;
    // Must come after the fill and the pen reset, so the white block returns to the spot whiteUv
    // computes.
    ReserveWhite();
}

void GlyphAtlas::Blit(const Font::GlyphBitmap& bitmap, int x, int y) {
    auto data = tex.rawData();
    const int stride = tex.width();
    for (int row = 0; row < bitmap.height; ++row) {
        // Bitmaps come top row first; the texture stores the bottom row first.
        const int texRow = y + (bitmap.height - 1 - row);
        std::copy_n(bitmap.pixels.data() + static_cast<std::size_t>(row) * bitmap.width, bitmap.width,
                    data.data() + static_cast<std::size_t>(texRow) * stride + x);
    }
    dirty = true;
}

}  // namespace fc
