/*
 * Lays out plain text in two passes over the same bytes. BreakLines records each line's byte range
 * and width; Place then drops the lines that exceed the height, aligns the rest and emits glyphs
 * with their pen positions. Both passes use the same advances, kerning and skipping, and must stay
 * in step for the alignment to be right. MeasureWidth repeats the measuring alone, without
 * wrapping or stored state.
 */
#include "engine/ui/TextLayout.h"

#include "engine/math/Mathf.h"
#include "engine/ui/Font.h"
#include "engine/ui/Utf8.h"

namespace fc {
namespace {

// Rounding slack so a line measured exactly as wide as the box still fits.
constexpr float fitSlack = 0.01f;

// '\n' passes this test too, so the measuring loops look for it first. '\r' is dropped, which
// makes "\r\n" break like "\n".
bool IsSkipped(char32_t cp) { return cp < 0x20 || cp == 0x7F; }

}  // namespace

void TextLayout::Build(std::string_view text, const TextSettings& settings) {
    lineList.clear();
    glyphList.clear();
    truncated = 0;
    widest = 0.0f;
    fullHeight = 0.0f;
    caretPenX = caretPenBaseline = 0.0f;
    lineStep = ascentPx = descentPx = 0.0f;
    // The results were reset above, so an unusable font or size leaves an empty layout and not the
    // previous one.
    if (!settings.font || settings.pixelSize <= 0.0f) return;
    BreakLines(text, settings);
    Place(text, settings);
}

void TextLayout::BreakLines(std::string_view text, const TextSettings& s) {
    const Font& font = *s.font;
    // A box without width turns wrapping off instead of breaking after each letter.
    const bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap && s.width > 0.0f;
    std::size_t lineBegin = 0;
    float width = 0.0f;         // pen advance so far
    float contentWidth = 0.0f;  // up to the last non-space glyph
    char32_t prev = 0;
    std::size_t breakAt = std::string_view::npos;  // first space after a word
    float breakWidth = 0.0f;

    // Closes the current line and resets the pen. It leaves lineBegin alone: the caller must set
    // it to where the next line starts.
    auto endLine = [&](std::size_t end, float lineWidth) {
        lineList.push_back({lineBegin, end, 0.0f, lineWidth, 0.0f});
        widest = Mathf::Max(widest, lineWidth);
        width = contentWidth = 0.0f;
        prev = 0;
        breakAt = std::string_view::npos;
    };

    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t charStart = i;
        const char32_t cp = Utf8::Next(text, i);
        if (cp == '\n') {
            endLine(charStart, contentWidth);
            lineBegin = i;
            continue;
        }
        if (IsSkipped(cp)) continue;
        const float advance = font.Advance(cp, s.pixelSize) + (prev ? font.Kerning(prev, cp, s.pixelSize) : 0.0f);
        if (cp == ' ') {
            // The first space of a run marks the break, so breakWidth ends with the word before
            // it. A space that opens a line is no break point.
            if (prev != ' ' && charStart > lineBegin) {
                breakAt = charStart;
                breakWidth = contentWidth;
            }
        } else if (wrap && width + advance > s.width + fitSlack && charStart > lineBegin) {
            // Spaces themselves may run past the edge. With letters 10 wide, spaces 5 and a box of
            // 50, "abc def" reaches 55 at 'e'; the line ends after "abc" with width 30 and the
            // next one opens at 'd'.
            if (breakAt != std::string_view::npos) {
                // Back to the start of the word that did not fit; it opens the next line.
                std::size_t next = breakAt;
                endLine(breakAt, breakWidth);
                while (next < text.size() && text[next] == ' ') ++next;
                // Moving i back makes the loop measure the carried word again from a pen at 0.
                lineBegin = i = next;
            } else {
                endLine(charStart, contentWidth);  // one word wider than the box
                // The same character is read again as the first of the new line. The charStart >
                // lineBegin test then lets it stay, so the loop moves on even in a box narrower
                // than a letter.
                lineBegin = i = charStart;
            }
            continue;
        }
        width += advance;
        if (cp != ' ') contentWidth = width;
        prev = cp;
    }
    // Text ending in '\n' gets an empty last line here: "a\n" makes two lines, while empty text
    // makes none.
    if (!text.empty()) endLine(text.size(), contentWidth);
}

void TextLayout::Place(std::string_view text, const TextSettings& s) {
    const Font& font = *s.font;
    ascentPx = font.Ascent(s.pixelSize);
    descentPx = font.Descent(s.pixelSize);
    lineStep = font.LineHeight(s.pixelSize) * s.lineSpacing;
    const float oneLine = ascentPx - descentPx;
    auto heightOf = [&](std::size_t lines) { return lines ? (lines - 1) * lineStep + oneLine : 0.0f; };
    fullHeight = heightOf(lineList.size());

    if (s.verticalOverflow == VerticalWrapMode::Truncate && s.height > 0.0f) {
        std::size_t keep = lineList.size();
        while (keep > 0 && heightOf(keep) > s.height + fitSlack) --keep;
        truncated = static_cast<int>(lineList.size() - keep);
        lineList.resize(keep);
    }

    // With no lines, one line's height is assumed, which puts the caret where the first line would
    // go.
    const float shownHeight = lineList.empty() ? oneLine : heightOf(lineList.size());
    // A box 100 high with 56 shown and middle alignment gives -22. Text taller than the box gives
    // a positive top and sticks out above it, unless aligned to the top.
    const float top = -(s.height - shownHeight) * VerticalFraction(s.alignment);
    const float alignX = HorizontalFraction(s.alignment);
    caretPenX = s.width * alignX;
    caretPenBaseline = top - ascentPx;

    for (std::size_t j = 0; j < lineList.size(); ++j) {
        Line& line = lineList[j];
        line.baseline = top - ascentPx - static_cast<float>(j) * lineStep;
        line.x = (s.width - line.width) * alignX;
        float pen = line.x;
        char32_t prev = 0;
        for (std::size_t i = line.begin; i < line.end;) {
            const char32_t cp = Utf8::Next(text, i);
            if (IsSkipped(cp)) continue;
            if (prev) pen += font.Kerning(prev, cp, s.pixelSize);
            glyphList.push_back({cp, pen, line.baseline});
            pen += font.Advance(cp, s.pixelSize);
            prev = cp;
        }
        // The pen has passed trailing spaces, though line.width leaves them out, so the caret
        // moves on when a space is typed.
        caretPenX = pen;
        caretPenBaseline = line.baseline;
    }
}

float TextLayout::MeasureWidth(std::string_view text, const Font& font, float pixelSize) {
    float widestLine = 0.0f, width = 0.0f;
    char32_t prev = 0;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t cp = Utf8::Next(text, i);
        if (cp == '\n') {
            widestLine = Mathf::Max(widestLine, width);
            width = 0.0f;
            prev = 0;
            continue;
        }
        if (IsSkipped(cp)) continue;
        // Trailing spaces count here, unlike in the line widths of BreakLines.
        width += font.Advance(cp, pixelSize) + (prev ? font.Kerning(prev, cp, pixelSize) : 0.0f);
        prev = cp;
    }
    return Mathf::Max(widestLine, width);
}

}  // namespace fc
