/*
 * Checks Texture2D in memory: pixel addressing, format conversion, refused input, the content
 * version and deferred content. A deferred fill is a function stored in the texture and run by the
 * first call that needs pixels or a version; replacing the content discards it and moving the
 * texture carries it along.
 */
#include "engine/platform/LogCapture.h"
#include "engine/render/Texture2D.h"
#include "tests/support/TestExpectations.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace fc::test {
namespace {

TEST(TextureTest, PixelsAreAddressedFromTheBottomLeft) {
    Texture2D t(3, 2, TextureFormat::RGBA8);
    t.SetPixel(0, 0, Color::red);
    t.SetPixel(2, 1, Color::blue);
    // Row 0 comes first in the raw bytes.
    EXPECT_EQ(t.rawData()[0], 255);
    // Row 1 of width 3, column 2 is pixel 5; at four bytes each, plus 2 for blue, that is byte 22.
    EXPECT_EQ(t.rawData()[(1 * 3 + 2) * 4 + 2], 255);
    EXPECT_EQ(t.GetPixels()[0], Color::red);
    EXPECT_EQ(t.GetPixels()[5], Color::blue);
}

TEST(TextureTest, OutOfRangeReadsClampAndWritesAreIgnored) {
    Texture2D t(2, 2, TextureFormat::RGB8);
    t.SetPixel(1, 1, Color::green);
    // If writes clamped as reads do, this would turn the green corner red and the next one would
    // redden (0, 0).
    t.SetPixel(5, 5, Color::red);
    t.SetPixel(-1, 0, Color::red);
    EXPECT_EQ(t.GetPixel(9, 9), Color::green);
    EXPECT_EQ(t.GetPixel(-3, 0), Color::black);
}

TEST(TextureTest, FormatsConvertColours) {
    Texture2D rgb(1, 1, TextureFormat::RGB8);
    rgb.SetPixel(0, 0, Color(1.0f, 0.5f, 0.0f, 0.2f));
    // 0.5 falls between two byte values (127.5), so one step of error is allowed.
    EXPECT_NEAR(rgb.GetPixel(0, 0).g, 0.5f, 1.0f / 255.0f);
    EXPECT_EQ(rgb.GetPixel(0, 0).a, 1.0f);  // no alpha stored

    Texture2D atlas(1, 1, TextureFormat::R8);
    atlas.SetPixel(0, 0, Color(0.0f, 0.0f, 0.0f, 0.6f));
    const Color c = atlas.GetPixel(0, 0);
    // R8 keeps only the alpha and reads back as white with that alpha, which is why the black
    // written above is lost.
    EXPECT_EQ(c.r, 1.0f);
    EXPECT_NEAR(c.a, 0.6f, 1.0f / 255.0f);
}

TEST(TextureTest, SetPixelsNeedsOneColourPerPixel) {
    test::ExpectErrorLog("Texture2D.SetPixels");
    LogCapture logs;
    Texture2D t(2, 2);
    const std::vector<Color> three(3, Color::red);
    t.SetPixels(three);
    // A wrong count is refused as a whole: even the first pixel keeps its initial clear colour.
    EXPECT_EQ(t.GetPixel(0, 0), Color::clear);
    EXPECT_EQ(logs.Count(LogLevel::Error), 1u);
    const std::vector<Color> four(4, Color::red);
    t.SetPixels(four);
    EXPECT_EQ(t.GetPixel(1, 1), Color::red);
}

TEST(TextureTest, RefusedSizesLeaveAnEmptyTexture) {
    test::ExpectErrorLog("Texture2D: refused size");
    LogCapture logs;
    Texture2D huge(Texture2D::maxDimension + 1, 4);
    EXPECT_EQ(huge.width(), 0);
    EXPECT_TRUE(huge.rawData().empty());
    Texture2D negative(-4, 4);
    // Refusal clears both dimensions, including the one that was valid.
    EXPECT_EQ(negative.height(), 0);
    EXPECT_EQ(logs.Count(LogLevel::Error), 2u);
}

TEST(TextureTest, ApplyAndLoadsBumpTheContentVersion) {
    Texture2D t(2, 2);
    const auto v0 = t.contentVersion();
    t.SetPixel(0, 0, Color::red);
    EXPECT_EQ(t.contentVersion(), v0);  // edits wait for Apply
    t.Apply();
    EXPECT_GT(t.contentVersion(), v0);
}

// Paints the texture red and counts how often it was asked to.
std::function<void(Texture2D&)> CountingFill(int& runs) {
    // The counter is captured by reference and must outlive the texture. SetPixel is itself a call
    // that triggers a pending fill, so the texture must stop treating this one as pending before
    // running it, or it would start again from inside.
    return [&runs](Texture2D& t) {
        ++runs;
        for (int y = 0; y < t.height(); ++y)
            for (int x = 0; x < t.width(); ++x) t.SetPixel(x, y, Color::red);
        t.Apply();
    };
}

TEST(TextureTest, DeferredContentIsPaintedOnceByTheFirstReaderWhoeverItIs) {
    using Reader = std::function<void(Texture2D&)>;
    const std::pair<const char*, Reader> readers[] = {
        {"GetPixel", [](Texture2D& t) { EXPECT_EQ(t.GetPixel(1, 1), Color::red); }},
        {"rawData", [](Texture2D& t) { EXPECT_EQ(t.rawData()[0], 255); }},
        {"const rawData", [](Texture2D& t) { EXPECT_EQ(std::as_const(t).rawData()[0], 255); }},
        {"contentVersion (an upload)", [](Texture2D& t) { (void)t.contentVersion(); }},
        {"EncodeToPNG", [](Texture2D& t) { EXPECT_FALSE(t.EncodeToPNG().empty()); }},
        {"SetPixel", [](Texture2D& t) { t.SetPixel(0, 0, Color::blue); }},
    };
    for (const auto& [what, read] : readers) {
        int runs = 0;
        Texture2D t(4, 2);
        t.SetDeferredContent(CountingFill(runs));
        // Asking for the size does not count as reading the content.
        EXPECT_EQ(t.width(), 4) << what;
        EXPECT_EQ(runs, 0) << what << ": nothing painted before it is needed";
        read(t);
        EXPECT_EQ(runs, 1) << what;
        EXPECT_FALSE(t.hasDeferredContent()) << what;
        // Holds for the SetPixel case as well: the fill runs before the write, so the blue pixel
        // at (0, 0) replaces one red pixel and the rest stay.
        EXPECT_EQ(t.GetPixel(3, 1), Color::red) << what;
        EXPECT_EQ(runs, 1) << what << ": painted once";
    }
}

TEST(TextureTest, ReplacedContentDropsTheDeferredFillAndAMoveTakesItAlong) {
    int runs = 0;
    Texture2D replaced(2, 2);
    replaced.SetDeferredContent(CountingFill(runs));
    // 2 x 2 pixels of four bytes need exactly 16.
    replaced.LoadRawTextureData(std::vector<std::uint8_t>(16, 7));
    EXPECT_EQ(replaced.rawData()[0], 7);
    replaced.SetDeferredContent(CountingFill(runs));
    replaced.Reinitialize(3, 3, TextureFormat::RGBA8);
    EXPECT_EQ(replaced.GetPixel(0, 0).a, 0.0f);
    // Covers both replacements above: neither fill ever ran.
    EXPECT_EQ(runs, 0);

    Texture2D source(2, 2);
    source.SetDeferredContent(CountingFill(runs));
    Texture2D moved(std::move(source));
    // Reads the moved-from texture on purpose: the fill must have left it, or it could be painted
    // twice.
    EXPECT_FALSE(source.hasDeferredContent());
    EXPECT_EQ(moved.GetPixel(0, 0), Color::red);
    EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace fc::test
