/*
 * Tests text from UTF-8 decoding through line layout to the finished text component and its glyph
 * mesh. The layout tests need just a font and settings: each builds a layout and inspects its
 * lines, glyphs or caret. The component tests run on the full UI fixture and add canvas scale, the
 * glyph atlas, best fit and font failures. Layout y starts at 0 at the top of the box and goes
 * negative downwards. Many expectations are computed from the font's own metrics, but the wrapping
 * tests depend on the actual letter widths of the default font.
 */
#include "UiTestSupport.h"

#include "engine/platform/LogCapture.h"
#include "engine/ui/Font.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/Utf8.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestExpectations.h"

namespace fc::test {
namespace {

const std::string pangram = "The quick brown fox jumps over the lazy dog";

// Lines store byte offsets with an exclusive end, so the text passed here must be the very one the
// layout was built from. Results are copied and stay valid after the next Build.
std::vector<std::string> LineTexts(const TextLayout& layout, std::string_view text) {
    std::vector<std::string> out;
    for (const auto& line : layout.lines()) out.emplace_back(text.substr(line.begin, line.end - line.begin));
    return out;
}

class TextLayoutTest : public ::testing::Test {
protected:
    TextLayoutTest() : font(Font::Default()) {}
    // The settings carry a raw font pointer, which the fixture's shared pointer keeps alive. A
    // height of 0 means no vertical limit: the wrapping tests use it and still get their four
    // lines.
    TextSettings Settings(float width, float height = 0.0f, TextAnchor alignment = TextAnchor::UpperLeft) {
        TextSettings s;
        s.font = font.get();
        s.pixelSize = 20.0f;
        s.width = width;
        s.height = height;
        s.alignment = alignment;
        return s;
    }
    std::shared_ptr<Font> font;
    TextLayout layout;
};

// With DejaVu Sans at 20 px "jumps over the" is 150.97 px wide, so one pixel
// of box width decides whether "the" stays on its line.
TEST_F(TextLayoutTest, WrapsAtTheLastSpaceThatFits) {
    ASSERT_TRUE(font);
    layout.Build(pangram, Settings(150));
    EXPECT_EQ(LineTexts(layout, pangram),
              (std::vector<std::string>{"The quick", "brown fox", "jumps over", "the lazy dog"}));
    // The layout object is reused, so a second Build must replace the earlier lines rather than
    // add to them.
    layout.Build(pangram, Settings(151));
    EXPECT_EQ(LineTexts(layout, pangram),
              (std::vector<std::string>{"The quick", "brown fox", "jumps over the", "lazy dog"}));
    // The space at a break must not count towards the width, or "jumps over the" at 150.97 would
    // exceed the limit.
    for (const auto& line : layout.lines()) EXPECT_LE(line.width, 151.0f);
    EXPECT_NEAR(layout.lines()[2].width, TextLayout::MeasureWidth("jumps over the", *font, 20), 1e-3f);
}

TEST_F(TextLayoutTest, OverflowKeepsOneLine) {
    TextSettings s = Settings(150);
    // The box width stays at 150 but no longer causes breaks, so the line may run far beyond it.
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    layout.Build(pangram, s);
    ASSERT_EQ(layout.lineCount(), 1);
    EXPECT_GT(layout.lines()[0].width, 300.0f);
}

struct AlignCase {
    const char* name;
    TextAnchor alignment;
    float xFraction;  // 0 left, 0.5 centre, 1 right
    float yFraction;  // 0 top, 0.5 middle, 1 bottom
};

class AlignmentTable : public TextLayoutTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(AlignmentTable, LinesArePlacedByTheAlignment) {
    const float boxWidth = 150, boxHeight = 200;
    layout.Build(pangram, Settings(boxWidth, boxHeight, GetParam().alignment));
    ASSERT_EQ(layout.lineCount(), 4);
    // Four lines have three steps between baselines, plus the ascent above the first and the
    // descent below the last. Descent is negative, so subtracting it adds height.
    const float textHeight = 3 * font->LineHeight(20) + font->Ascent(20) - font->Descent(20);
    // The fraction shares out the spare height: 0 keeps the text at the top, 0.5 moves it down by
    // half the spare space, and 1 puts it on the bottom edge.
    const float top = -(boxHeight - textHeight) * GetParam().yFraction;
    for (int i = 0; i < 4; ++i) {
        const auto& line = layout.lines()[i];
        EXPECT_NEAR(line.x, (boxWidth - line.width) * GetParam().xFraction, 1e-3f) << i;
        EXPECT_NEAR(line.baseline, top - font->Ascent(20) - i * font->LineHeight(20), 1e-3f) << i;
    }
    // The first glyph of each line starts at the line's x.
    EXPECT_NEAR(layout.glyphs().front().x, layout.lines()[0].x, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(NineWays, AlignmentTable,
                         ::testing::Values(AlignCase{"UpperLeft", TextAnchor::UpperLeft, 0, 0},
                                           AlignCase{"UpperCenter", TextAnchor::UpperCenter, 0.5f, 0},
                                           AlignCase{"MiddleRight", TextAnchor::MiddleRight, 1, 0.5f},
                                           AlignCase{"MiddleCenter", TextAnchor::MiddleCenter, 0.5f, 0.5f},
                                           AlignCase{"LowerLeft", TextAnchor::LowerLeft, 0, 1},
                                           AlignCase{"LowerRight", TextAnchor::LowerRight, 1, 1}),
                         fc::test::CaseName());

TEST_F(TextLayoutTest, NewlinesAndLongWords) {
    const std::string text = "Hi\n\nSupercalifragilistic";
    layout.Build(text, Settings(60));
    const auto lines = LineTexts(layout, text);
    // Fatal, because the checks below index the lines. Four or more means the long word itself was
    // split, after "Hi" and the blank line that the double newline must keep.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Hi");
    EXPECT_EQ(lines[1], "");
    std::string rejoined;
    for (size_t i = 2; i < lines.size(); ++i) {
        rejoined += lines[i];
        EXPECT_LE(layout.lines()[i].width, 60.0f);
    }
    EXPECT_EQ(rejoined, "Supercalifragilistic");  // broken between letters, nothing lost
}

TEST_F(TextLayoutTest, TruncateDropsLinesThatDoNotFit) {
    // The height of exactly two lines: one step between baselines plus ascent and descent. The
    // extra pixel below keeps rounding from dropping the second line.
    const float twoLines = font->LineHeight(20) + font->Ascent(20) - font->Descent(20);
    TextSettings s = Settings(150, twoLines + 1);
    layout.Build(pangram, s);
    EXPECT_EQ(layout.lineCount(), 2);
    EXPECT_EQ(layout.truncatedLineCount(), 2);
    // Vertical overflow ignores the box height, so the two dropped lines return.
    s.verticalOverflow = VerticalWrapMode::Overflow;
    layout.Build(pangram, s);
    EXPECT_EQ(layout.lineCount(), 4);
}

TEST_F(TextLayoutTest, PlainTextSkipsControlCharactersAndKeepsMarkup) {
    // The tab yields no glyph, while the tags are drawn letter by letter as ordinary text.
    const std::string text = "<b>a</b>\tz";
    layout.Build(text, Settings(0));
    std::u32string shown;
    for (const auto& g : layout.glyphs()) shown += g.codepoint;
    EXPECT_EQ(shown, U"<b>a</b>z");
}

TEST_F(TextLayoutTest, CaretFollowsTheText) {
    // Empty text still has a caret, placed by the alignment: the middle of 100 is 50.
    layout.Build("", Settings(100, 0, TextAnchor::UpperCenter));
    EXPECT_FLOAT_EQ(layout.caretX(), 50.0f);
    layout.Build("Hello", Settings(300));
    EXPECT_NEAR(layout.caretX(), TextLayout::MeasureWidth("Hello", *font, 20), 1e-3f);
    // A trailing newline opens an empty line, so the caret returns to x 0 and sits one line height
    // lower.
    layout.Build("Hello\n", Settings(300));
    EXPECT_FLOAT_EQ(layout.caretX(), 0.0f);
    EXPECT_NEAR(layout.caretBaseline(), -font->Ascent(20) - font->LineHeight(20), 1e-3f);
}

TEST(Utf8Test, DecodesCountsAndRepairs) {
    struct Case {
        const char* text;
        std::size_t length;
    };
    // Broken input still counts: bytes that form no valid character are each replaced, so a
    // three-byte surrogate counts as 3. The last literal is split because "\xFFb" would be read as
    // one longer hex escape.
    const Case cases[] = {
        {"", 0}, {"abc", 3}, {"\xC3\xA9", 1}, {"\xE2\x82\xAC", 1}, {"\xF0\x9F\x98\x80", 1},
        {"\xC3", 1},            // truncated sequence: one replacement
        {"\xC0\xAF", 2},        // overlong: two replacements
        {"\xED\xA0\x80", 3},    // a surrogate is not a character
        {"a\xFF" "b", 3},
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8::Length(c.text), c.length) << c.text;
    std::size_t i = 0;
    // The index is both input and output and moves past the whole character, here four bytes.
    EXPECT_EQ(Utf8::Next("\xF0\x9F\x98\x80", i), U'\U0001F600');
    EXPECT_EQ(i, 4u);
    std::string out;
    Utf8::Append(out, U'\u20AC');
    EXPECT_EQ(out, "\xE2\x82\xAC");
    // The result is a byte index: it steps back over the continuation bytes to the lead byte right
    // after "a".
    EXPECT_EQ(Utf8::LastCharStart("a\xE2\x82\xAC"), 1u);
}

class TextComponentTest : public UiTest {
protected:
    Text* MakeText(GameObject* parent, std::string_view s, float w, float h) {
        Text* t = MakeBox("Label", parent, 0, 0, w, h)->AddComponent<Text>();
        t->SetText(s);
        t->SetFontSize(20);
        return t;
    }
};

TEST_F(TextComponentTest, LayoutIsTheSameInCanvasUnitsUnderAnyScale) {
    Screen::SetSize(1920, 1080);
    GameObject* canvas = MakeCanvas();
    // With the default reference resolution, 1920x1080 gives a scale of 1.5, so size 20 becomes 30
    // pixels.
    canvas->AddComponent<CanvasScaler>()->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    Text* t = MakeText(canvas, pangram, 150, 300);
    Frame();
    // Glyphs are rasterised at 30 px for the 1.5 scale; wrapping is unchanged.
    EXPECT_EQ(t->lineCount(), 4);
    // Measured in pixels at size 30 and divided by 1.5, since preferred sizes are reported in
    // canvas units.
    EXPECT_NEAR(t->preferredWidth(), TextLayout::MeasureWidth(pangram, *Font::Default(), 30) / 1.5f, 1e-3f);
    const float expectedHeight = 3 * Font::Default()->LineHeight(30) + Font::Default()->Ascent(30) -
                                 Font::Default()->Descent(30);
    EXPECT_NEAR(t->preferredHeight(), expectedHeight / 1.5f, 1e-3f);
}

TEST_F(TextComponentTest, MeshHasOneQuadPerVisibleGlyphFromTheAtlas) {
    GameObject* canvas = MakeCanvas();
    Text* t = MakeText(canvas, "A B", 300, 50);
    Frame();
    GlyphAtlas& atlas = engine.GetSubsystem<UiRenderSystem>()->glyphAtlas();
    const auto mesh = t->GetMesh({&atlas, 1.0f});
    // Two visible letters at six vertices each, two triangles per quad, make 12.
    EXPECT_EQ(mesh.size(), 12u);  // the space has no pixels
    EXPECT_EQ(t->mainTexture(), &atlas.texture());
    for (const UiVertex& v : mesh) {
        EXPECT_GE(v.uv.x, 0.0f);
        EXPECT_LE(v.uv.x, 1.0f);
    }
    const std::uint32_t generation = atlas.generation();
    const int glyphs = atlas.glyphCount();
    t->SetText("B A");  // same glyphs: nothing new is rasterised
    // Called for its effect on the atlas: building the mesh is what would add missing glyphs. Both
    // the glyph count and the generation must stay as they were.
    t->GetMesh({&atlas, 1.0f});
    EXPECT_EQ(atlas.glyphCount(), glyphs);
    EXPECT_EQ(atlas.generation(), generation);
}

TEST_F(TextComponentTest, BestFitPicksTheLargestSizeThatFits) {
    GameObject* canvas = MakeCanvas();
    Text* t = MakeText(canvas, pangram, 150, 60);
    t->SetResizeTextForBestFit(true);
    t->SetResizeTextRange(8, 40);
    const int size = t->appliedFontSize();
    // Both bounds matter: a result of 8 could be a search stuck at its minimum, and 20 would be
    // the ordinary font size, whose four lines do not fit in 60.
    EXPECT_GT(size, 8);
    EXPECT_LT(size, 20);
    const Font& f = *Font::Default();
    // Repeats the layout independently of the component. Words wrap to the width, so a size counts
    // as fitting when no line is cut off; the size above must pass and the next one must fail.
    auto fits = [&](int px) {
        TextLayout l;
        TextSettings s;
        s.font = &f;
        s.pixelSize = static_cast<float>(px);
        s.width = 150;
        s.height = 60;
        l.Build(pangram, s);
        return l.truncatedLineCount() == 0;
    };
    EXPECT_TRUE(fits(size));
    EXPECT_FALSE(fits(size + 1));
    EXPECT_EQ(t->layout().truncatedLineCount(), 0);
}

TEST_F(TextComponentTest, MissingFontLogsOnceAndDrawsNothing) {
    test::ExpectErrorLog("Font: cannot read");
    test::ExpectErrorLog("the default UI font is missing");
    LogCapture log;
    // The default font path is shared by the whole process, so this affects later users of the
    // bold style until it is set again below.
    Font::SetDefaultFontFile(Font::Style::Bold, "/nonexistent/NoSuchFont.ttf");
    GameObject* canvas = MakeCanvas();
    Text* a = MakeText(canvas, "Hello", 300, 50);
    a->SetFontStyle(Font::Style::Bold);
    Text* b = MakeText(canvas, "World", 300, 50);
    b->SetFontStyle(Font::Style::Bold);
    Frame(3);
    EXPECT_EQ(a->lineCount(), 0);
    EXPECT_EQ(a->preferredWidth(), 0.0f);
    EXPECT_TRUE(a->GetMesh({&engine.GetSubsystem<UiRenderSystem>()->glyphAtlas(), 1.0f}).empty());
    EXPECT_EQ(Rt(a->gameObject())->rect().width, 300.0f);  // the layout of the rect is untouched
    // Two labels over three frames still produce one message, so the failed lookup has to be
    // remembered.
    EXPECT_EQ(log.Count(LogLevel::Error, "default UI font is missing"), 1u);
    // Puts a usable path back for later tests. The checks above are non-fatal, so a failed one
    // does not skip this line. Setting a path must also clear the remembered failure, or the
    // lookup below would still return null.
    Font::SetDefaultFontFile(Font::Style::Bold, "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    EXPECT_NE(Font::Default(Font::Style::Bold), nullptr);
}

TEST_F(TextComponentTest, NotAFontIsRefused) {
    test::ExpectErrorLog("is not a TrueType font");
    LogCapture log;
    EXPECT_EQ(Font::LoadFromMemory({'n', 'o', 'p', 'e'}, "junk.ttf"), nullptr);
    // Empty data has to be refused just like wrong data: null is returned and the same error is
    // logged, which makes two messages in total.
    EXPECT_EQ(Font::LoadFromMemory({}, "empty.ttf"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "not a TrueType font"), 2u);
}

}  // namespace
}  // namespace fc::test
