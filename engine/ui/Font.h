#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fc {

// A TrueType font: metrics for layout and glyph rasterisation for the atlas.
// Sizes are in pixels of the em square (a 14 px font is 14 px per em).
// Metrics need no GPU, so text layout works headless.
class Font {
public:
    enum class Style { Normal, Bold };

    // A rendered glyph: coverage bytes, top row first; left/top place the
    // bitmap relative to the pen on the baseline (y up).
    struct GlyphBitmap {
        int width = 0;
        int height = 0;
        int left = 0;
        int top = 0;
        std::vector<std::uint8_t> pixels;
    };

    // Null with a log line when the file is missing or not a font.
    static std::shared_ptr<Font> LoadFromFile(const std::filesystem::path& file);
    static std::shared_ptr<Font> LoadFromMemory(std::vector<std::uint8_t> bytes, std::string name);
    // DejaVu Sans (Bold) from the system font folder, loaded once. Null when
    // missing, logged once per style: text then draws nothing.
    static std::shared_ptr<Font> Default(Style style = Style::Normal);
    // Points Default at another file (tests, packaged builds); forgets the loaded one.
    static void SetDefaultFontFile(Style style, const std::filesystem::path& file);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& name() const { return fontName; }
    // Small and unique per loaded font; part of glyph atlas keys.
    int id() const { return fontId; }

    float Ascent(float pixelSize) const;
    // Negative: below the baseline.
    float Descent(float pixelSize) const;
    float LineGap(float pixelSize) const;
    float LineHeight(float pixelSize) const { return Ascent(pixelSize) - Descent(pixelSize) + LineGap(pixelSize); }
    float Advance(char32_t codepoint, float pixelSize) const;
    float Kerning(char32_t left, char32_t right, float pixelSize) const;
    bool HasGlyph(char32_t codepoint) const;
    // False for glyphs with no pixels (space); `out` is reused.
    bool Rasterize(char32_t codepoint, float pixelSize, GlyphBitmap& out) const;

private:
    struct Impl;
    Font();
    float Scale(float pixelSize) const;

    std::unique_ptr<Impl> impl;
    std::string fontName;
    int fontId = 0;
};

}  // namespace fc
