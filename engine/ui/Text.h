#pragma once

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace fc {

// A label. The string is UTF-8 plain text (no markup). Glyphs come from the
// shared glyph atlas at the exact on-screen pixel size, so text stays crisp
// under any canvas scale. Layout and mesh are rebuilt only when the text, a
// setting, the rect or the scale changes. Without a usable font the text
// draws nothing and measures 0, and the rest of the layout is unaffected.
class Text : public Graphic {
public:
    Text();

    const std::string& text() const { return content; }
    void SetText(std::string_view value);
    int fontSize() const { return size; }
    void SetFontSize(int value);  // at least 1
    Font::Style fontStyle() const { return style; }
    void SetFontStyle(Font::Style value);
    // Null: the default font of the style.
    const std::shared_ptr<Font>& font() const { return customFont; }
    void SetFont(std::shared_ptr<Font> value);
    TextAnchor alignment() const { return settings.alignment; }
    void SetAlignment(TextAnchor value);
    HorizontalWrapMode horizontalOverflow() const { return settings.horizontalOverflow; }
    void SetHorizontalOverflow(HorizontalWrapMode value);
    VerticalWrapMode verticalOverflow() const { return settings.verticalOverflow; }
    void SetVerticalOverflow(VerticalWrapMode value);
    float lineSpacing() const { return settings.lineSpacing; }
    void SetLineSpacing(float value);
    // Best fit: the largest size in min..max at which the text fits its rect.
    bool resizeTextForBestFit() const { return bestFit; }
    void SetResizeTextForBestFit(bool value);
    void SetResizeTextRange(int minSize, int maxSize);

    // The font actually used, or null.
    const Font* activeFont() const;
    // The size in use after best fit.
    int appliedFontSize();
    // Layout in screen pixels relative to the rect's top-left (see TextLayout).
    const TextLayout& layout();
    int lineCount() { return layout().lineCount(); }
    // Canvas units, for layout groups and fitters.
    float preferredWidth();
    float preferredHeight();
    // Where the caret goes after the last character, in local rect space:
    // bottom and top of the caret bar.
    void GetCaretLocal(Vector2& bottom, Vector2& top);

    const Texture2D* mainTexture() const override;

protected:
    void OnPopulateMesh(std::vector<UiVertex>& verts, const Rect& rect, const MeshContext& context) override;
    bool MeshOutdated(const MeshContext& context) const override;

private:
    float PixelScale() const;
    void MarkChanged();
    void EnsureLayout(float pixelScale);
    bool Fits(int fontSize, float pixelScale, float width, float height);

    std::string content;
    int size = 14;
    Font::Style style = Font::Style::Normal;
    std::shared_ptr<Font> customFont;
    TextSettings settings;
    bool bestFit = false;
    int minSize = 10;
    int maxSize = 40;

    TextLayout cachedLayout;
    bool layoutDirty = true;
    float layoutScale = 0.0f;
    Rect layoutRect;
    int usedSize = 14;
    const GlyphAtlas* meshAtlas = nullptr;
    std::uint32_t meshGeneration = 0;
};

}  // namespace fc
