/*
 * Lays out a label's string and turns the result into textured quads. Setters just mark the layout
 * dirty; EnsureLayout does the work later, when a getter or OnPopulateMesh asks, and both share
 * one cached layout. That layout is in screen pixels, so results are divided by the pixel scale to
 * get back to canvas units. The mesh also remembers the atlas and generation it was built from,
 * which MeshOutdated compares with the current ones.
 */
#include "engine/ui/Text.h"

#include "engine/platform/Log.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace fc {
namespace {

int PixelSizeFor(int fontSize, float pixelScale) {
    return Mathf::Max(1, static_cast<int>(std::lround(static_cast<float>(fontSize) * pixelScale)));
}

}  // namespace

Text::Text() {
    // Dark grey, the usual label colour.
    SetColor(Color(0.196f, 0.196f, 0.196f, 1.0f));
}

void Text::SetText(std::string_view value) {
    if (content == value) return;
    content.assign(value);
    MarkChanged();
}

void Text::SetFontSize(int value) {
    // Clamped before the comparison, so setting 0 again and again stays at 1 without a rebuild.
    value = Mathf::Max(1, value);
    if (size == value) return;
    size = value;
    MarkChanged();
}

void Text::SetFontStyle(Font::Style value) {
    style = value;
    MarkChanged();
}

void Text::SetFont(std::shared_ptr<Font> value) {
    customFont = std::move(value);
    MarkChanged();
}

void Text::SetAlignment(TextAnchor value) {
    settings.alignment = value;
    MarkChanged();
}

void Text::SetHorizontalOverflow(HorizontalWrapMode value) {
    settings.horizontalOverflow = value;
    MarkChanged();
}

void Text::SetVerticalOverflow(VerticalWrapMode value) {
    settings.verticalOverflow = value;
    MarkChanged();
}

void Text::SetLineSpacing(float value) {
    // NaN or infinity would spread into the baselines, so the old spacing is kept.
    if (!std::isfinite(value)) return;
    settings.lineSpacing = value;
    MarkChanged();
}

void Text::SetResizeTextForBestFit(bool value) {
    bestFit = value;
    MarkChanged();
}

void Text::SetResizeTextRange(int newMin, int newMax) {
    // The range never ends up empty, which the search in EnsureLayout relies on: (20, 12) becomes
    // 20..20.
    minSize = Mathf::Max(1, newMin);
    maxSize = Mathf::Max(minSize, newMax);
    MarkChanged();
}

const Font* Text::activeFont() const {
    if (customFont) return customFont.get();
    return Font::Default(style).get();
}

int Text::appliedFontSize() {
    EnsureLayout(PixelScale());
    return usedSize;
}

const TextLayout& Text::layout() {
    EnsureLayout(PixelScale());
    return cachedLayout;
}

float Text::preferredWidth() {
    const Font* f = activeFont();
    if (!f) return 0.0f;
    const float scale = PixelScale();
    // Measured unwrapped and at the configured size, not the best-fit one, so the rect's own width
    // has no part in the answer.
    return TextLayout::MeasureWidth(content, *f, static_cast<float>(PixelSizeFor(size, scale))) / scale;
}

// Unlike the width, this follows the real layout: lines wrapped to the current rect, at the
// best-fit size if that is on. Truncated lines still count.
float Text::preferredHeight() { return layout().textHeight() / PixelScale(); }

void Text::GetCaretLocal(Vector2& bottom, Vector2& top) {
    const float scale = PixelScale();
    const TextLayout& l = layout();
    const RectTransform* rt = rectTransform();
    const Rect r = rt ? rt->rect() : Rect{};
    const float x = r.xMin() + l.caretX() / scale;
    bottom = {x, r.yMax() + (l.caretBaseline() + l.descent()) / scale};
    top = {x, r.yMax() + (l.caretBaseline() + l.ascent()) / scale};
}

const Texture2D* Text::mainTexture() const { return meshAtlas ? &meshAtlas->texture() : nullptr; }

float Text::PixelScale() const {
    const RectTransform* rt = rectTransform();
    const float s = rt ? std::fabs(rt->lossyScale().x) : 1.0f;
    // Callers divide by this, so a zero, tiny or non-finite scale falls back to 1.
    return s > 1e-6f && std::isfinite(s) ? s : 1.0f;
}

void Text::MarkChanged() {
    layoutDirty = true;
    SetVerticesDirty();
}

// Tries a size by building into cachedLayout itself, so the cache holds a trial afterwards and
// EnsureLayout must build once more. Truncation is forced on because the count of cut lines is
// what shows that the height was exceeded.
bool Text::Fits(int fontSize, float pixelScale, float width, float height) {
    TextSettings trial = settings;
    trial.font = activeFont();
    trial.pixelSize = static_cast<float>(PixelSizeFor(fontSize, pixelScale));
    trial.width = width;
    trial.height = height;
    trial.verticalOverflow = VerticalWrapMode::Truncate;
    cachedLayout.Build(content, trial);
    // Wrapping already breaks lines at the width, so just unwrapped text is tested against it.
    const bool fitsWidth = trial.horizontalOverflow == HorizontalWrapMode::Wrap || cachedLayout.textWidth() <= width;
    return cachedLayout.truncatedLineCount() == 0 && fitsWidth;
}

void Text::EnsureLayout(float pixelScale) {
    const RectTransform* rt = rectTransform();
    const Rect r = rt ? rt->rect() : Rect{};
    if (!layoutDirty && pixelScale == layoutScale && r == layoutRect) return;
    const float width = r.width * pixelScale;
    const float height = r.height * pixelScale;
    usedSize = size;
    if (bestFit && activeFont()) {
        // Largest size that fits; the smallest allowed when none does.
        int lo = minSize, hi = maxSize;
        usedSize = minSize;
        // Halving the range assumes that when a size fits, the smaller ones do too. With 10..40 it
        // tries 25 first, then 33 if that fits or 17 if not.
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            if (Fits(mid, pixelScale, width, height)) {
                usedSize = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
    }
    settings.font = activeFont();
    settings.pixelSize = static_cast<float>(PixelSizeFor(usedSize, pixelScale));
    settings.width = width;
    settings.height = height;
    cachedLayout.Build(content, settings);
    layoutDirty = false;
    layoutScale = pixelScale;
    layoutRect = r;
}

void Text::OnPopulateMesh(std::vector<UiVertex>& verts, const Rect& rect, const MeshContext& context) {
    // Must come before settings.pixelSize is read below, since this call sets it for the context's
    // scale.
    EnsureLayout(context.pixelScale);
    const Font* f = activeFont();
    // Stored before the early return, so MeshOutdated compares with this pass's atlas even when
    // nothing is drawn.
    meshAtlas = context.atlas;
    if (!f || !context.atlas) return;
    const int pixelSize = static_cast<int>(settings.pixelSize);
    const float inv = 1.0f / context.pixelScale;
    // A reset of a full atlas mid-build invalidates the glyphs placed so far: build once more.
    for (int attempt = 0; attempt < 2; ++attempt) {
        verts.clear();
        const std::uint32_t generation = context.atlas->generation();
        for (const TextLayout::PlacedGlyph& g : cachedLayout.glyphs()) {
            const GlyphAtlas::Glyph* glyph = context.atlas->Find(*f, g.codepoint, pixelSize);
            // A skipped glyph still leaves its gap, because the layout has already fixed the pen
            // positions.
            if (!glyph || !glyph->visible) continue;
            const Rect pos(rect.xMin() + (g.x + glyph->box.x) * inv, rect.yMax() + (g.baseline + glyph->box.y) * inv,
                           glyph->box.width * inv, glyph->box.height * inv);
            AddQuad(verts, pos, glyph->uv);
        }
        meshGeneration = context.atlas->generation();
        // Equal numbers before and after the loop mean that the uv rectangles all belong to one
        // state of the atlas.
        if (meshGeneration == generation) break;
    }
}

bool Text::MeshOutdated(const MeshContext& context) const {
    // The atlas is shared, so other labels can cause a reset; an unchanged text then has to
    // rebuild too.
    return layoutDirty || context.atlas != meshAtlas || (meshAtlas && meshAtlas->generation() != meshGeneration);
}

}  // namespace fc
