#pragma once

#include "engine/ui/TextAnchor.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace fc {

class Font;

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

struct TextSettings {
    const Font* font = nullptr;
    float pixelSize = 14.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1.0f;
    // The box in pixels.
    float width = 0.0f;
    float height = 0.0f;
};

// Breaks UTF-8 text into lines and places every glyph, in pixels relative to
// the top-left of the box (x right, y up: baselines are negative). Lines
// break at '\n', and when wrapping at the last space that fits (a word
// longer than the box breaks between letters). Other control characters are
// skipped: text is plain, nothing in it is markup. Buffers are reused, so
// laying out again allocates nothing once they have grown.
class TextLayout {
public:
    struct Line {
        std::size_t begin = 0;  // bytes
        std::size_t end = 0;
        float x = 0.0f;         // left edge after alignment
        float width = 0.0f;     // without trailing spaces
        float baseline = 0.0f;
    };
    struct PlacedGlyph {
        char32_t codepoint = 0;
        float x = 0.0f;  // pen position on the baseline
        float baseline = 0.0f;
    };

    void Build(std::string_view text, const TextSettings& settings);

    const std::vector<Line>& lines() const { return lineList; }
    const std::vector<PlacedGlyph>& glyphs() const { return glyphList; }
    int lineCount() const { return static_cast<int>(lineList.size()); }
    // Lines cut by vertical truncation (they are not in lines()).
    int truncatedLineCount() const { return truncated; }
    // The widest line and the height of all lines, before truncation.
    float textWidth() const { return widest; }
    float textHeight() const { return fullHeight; }
    // Where typing would continue: after the last glyph, on the last line.
    float caretX() const { return caretPenX; }
    float caretBaseline() const { return caretPenBaseline; }
    float lineHeight() const { return lineStep; }
    float ascent() const { return ascentPx; }
    float descent() const { return descentPx; }

    // The width of the widest '\n'-separated line, unwrapped.
    static float MeasureWidth(std::string_view text, const Font& font, float pixelSize);

private:
    void BreakLines(std::string_view text, const TextSettings& settings);
    void Place(std::string_view text, const TextSettings& settings);

    std::vector<Line> lineList;
    std::vector<PlacedGlyph> glyphList;
    int truncated = 0;
    float widest = 0.0f;
    float fullHeight = 0.0f;
    float caretPenX = 0.0f;
    float caretPenBaseline = 0.0f;
    float lineStep = 0.0f;
    float ascentPx = 0.0f;
    float descentPx = 0.0f;
};

}  // namespace fc
