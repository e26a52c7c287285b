/*
 * Loads TrueType files through stb_truetype and answers layout questions about them, such as
 * ascent, advance and kerning, besides rendering single glyphs to coverage bitmaps. File loading
 * reads the bytes and hands them to the memory loader, which does the parsing and gives out the
 * id. Metrics are kept in font units and multiplied by a scale at each call, so one loaded font
 * serves every pixel size. The two default fonts live in static slots that load on first request
 * and remember a failure.
 */
#include "engine/ui/Font.h"

#include "engine/platform/Log.h"

#include <array>
#include <fstream>
#include <iterator>

// The one stb_truetype implementation of the engine, kept static to this file.
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

namespace fc {
namespace {

constexpr const char* defaultRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* defaultBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Font files beyond this are not UI fonts; refusing them bounds the read.
constexpr std::uintmax_t maxFontBytes = 64u << 20;

// One slot per style. With tried set and font null, loading has failed and is not attempted again
// until the slot is replaced.
struct DefaultSlot {
    std::filesystem::path file;
    std::shared_ptr<Font> font;
    bool tried = false;
};

// A function-local static is built on first use, so callers do not depend on the initialisation
// order of other globals.
std::array<DefaultSlot, 2>& DefaultSlots() {
    static std::array<DefaultSlot, 2> slots = {DefaultSlot{defaultRegular}, DefaultSlot{defaultBold}};
    return slots;
}

// Ids start at 1, which leaves 0 as the value of a Font that has not finished loading.
int NextFontId() {
    static int next = 0;
    return ++next;
}

}  // namespace

struct Font::Impl {
    // info points into this buffer, so it must live as long as the font and must not be resized or
    // replaced after stbtt_InitFont.
    std::vector<std::uint8_t> bytes;
    stbtt_fontinfo info{};
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
    // Advances of ASCII in font units, the common case in layout.
    std::array<int, 128> asciiAdvance{};
};

Font::Font() : impl(std::make_unique<Impl>()) {}
Font::~Font() = default;

std::shared_ptr<Font> Font::LoadFromFile(const std::filesystem::path& file) {
    // The error_code overload reports a missing file through ec instead of throwing.
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        Log::Error("Font: cannot read " + file.string() + " (" + ec.message() + ")");
        return nullptr;
    }
    if (size > maxFontBytes) {
        Log::Error("Font: " + file.string() + " is too large to be a UI font");
        return nullptr;
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened sets failbit without eofbit, so it ends here rather than as an
    // empty font.
    if (!in.good() && !in.eof()) {
        Log::Error("Font: cannot read " + file.string());
        return nullptr;
    }
    return LoadFromMemory(std::move(bytes), file.filename().string());
}

std::shared_ptr<Font> Font::LoadFromMemory(std::vector<std::uint8_t> bytes, std::string name) {
    // The constructor is private, which rules out std::make_shared.
    std::shared_ptr<Font> font(new Font());
    Impl& impl = *font->impl;
    impl.bytes = std::move(bytes);
    // An empty buffer gets -1 directly because stb would read its header bytes. Index 0 picks the
    // first font of a collection, or the font itself in a plain file.
    const int offset = impl.bytes.empty() ? -1 : stbtt_GetFontOffsetForIndex(impl.bytes.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&impl.info, impl.bytes.data(), offset)) {
        Log::Error("Font: " + name + " is not a TrueType font");
        return nullptr;
    }
    stbtt_GetFontVMetrics(&impl.info, &impl.ascent, &impl.descent, &impl.lineGap);
    for (int c = 0; c < 128; ++c) {
        int lsb = 0;
        stbtt_GetCodepointHMetrics(&impl.info, c, &impl.asciiAdvance[c], &lsb);
    }
    font->fontName = std::move(name);
    // The id is taken only after parsing succeeded, so failed loads use none up.
    font->fontId = NextFontId();
    return font;
}

std::shared_ptr<Font> Font::Default(Style style) {
    DefaultSlot& slot = DefaultSlots()[style == Style::Bold ? 1 : 0];
    if (!slot.tried) {
        slot.tried = true;  // a missing font is reported once, not every frame
        slot.font = LoadFromFile(slot.file);
        if (!slot.font) Log::Error("Font: the default UI font is missing; text will not be drawn");
    }
    return slot.font;
}

void Font::SetDefaultFontFile(Style style, const std::filesystem::path& file) {
    // The fresh slot has tried false, so the next Default call loads the new file. Holders of the
    // old font keep it alive through their shared_ptr.
    DefaultSlots()[style == Style::Bold ? 1 : 0] = DefaultSlot{file};
}

// Pixels per font unit: at 2048 units per em and 14 px, an advance of 1024 units becomes 7 px.
float Font::Scale(float pixelSize) const { return stbtt_ScaleForMappingEmToPixels(&impl->info, pixelSize); }

float Font::Ascent(float pixelSize) const { return static_cast<float>(impl->ascent) * Scale(pixelSize); }
float Font::Descent(float pixelSize) const { return static_cast<float>(impl->descent) * Scale(pixelSize); }
float Font::LineGap(float pixelSize) const { return static_cast<float>(impl->lineGap) * Scale(pixelSize); }

// ASCII comes from the table filled at load time; other codepoints cost a character map lookup on
// each call.
float Font::Advance(char32_t codepoint, float pixelSize) const {
    int advance = 0;
    if (codepoint < 128) {
        advance = impl->asciiAdvance[codepoint];
    } else {
        int lsb = 0;
        stbtt_GetCodepointHMetrics(&impl->info, static_cast<int>(codepoint), &advance, &lsb);
    }
    return static_cast<float>(advance) * Scale(pixelSize);
}

float Font::Kerning(char32_t left, char32_t right, float pixelSize) const {
    const int kern = stbtt_GetCodepointKernAdvance(&impl->info, static_cast<int>(left), static_cast<int>(right));
    return static_cast<float>(kern) * Scale(pixelSize);
}

bool Font::HasGlyph(char32_t codepoint) const {
    // Glyph index 0 is the font's missing-glyph shape. Rasterize does not test for it, so an
    // unmapped codepoint is drawn as that shape.
    return stbtt_FindGlyphIndex(&impl->info, static_cast<int>(codepoint)) != 0;
}

bool Font::Rasterize(char32_t codepoint, float pixelSize, GlyphBitmap& out) const {
    const float scale = Scale(pixelSize);
    const int glyph = stbtt_FindGlyphIndex(&impl->info, static_cast<int>(codepoint));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The box is in whole pixels around the pen. With y0 = -10 and y1 = 3 the height is 13 and top
    // is 10, so the bitmap reaches 3 px below the baseline.
    stbtt_GetGlyphBitmapBox(&impl->info, glyph, scale, scale, &x0, &y0, &x1, &y1);
    out.width = x1 - x0;
    out.height = y1 - y0;
    out.left = x0;
    out.top = -y0;  // stb's boxes are y-down from the baseline
    if (out.width <= 0 || out.height <= 0 || stbtt_IsGlyphEmpty(&impl->info, glyph)) {
        out.width = out.height = 0;
        out.pixels.clear();
        return false;
    }
    out.pixels.assign(static_cast<std::size_t>(out.width) * out.height, 0);
    // The stride equals the width, so rows are tightly packed, as GlyphAtlas::Blit expects.
    stbtt_MakeGlyphBitmap(&impl->info, out.pixels.data(), out.width, out.height, out.width, scale, scale, glyph);
    return true;
}

}  // namespace fc
