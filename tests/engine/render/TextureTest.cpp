#include "engine/platform/LogCapture.h"
#include "engine/render/Texture2D.h"
#include "tests/support/TestExpectations.h"

#include <gtest/gtest.h>

#include <vector>

namespace fc::test {
namespace {

TEST(TextureTest, PixelsAreAddressedFromTheBottomLeft) {
    Texture2D t(3, 2, TextureFormat::RGBA8);
    t.SetPixel(0, 0, Color::red);
    t.SetPixel(2, 1, Color::blue);
    // Row 0 comes first in the raw bytes.
    EXPECT_EQ(t.rawData()[0], 255);
    EXPECT_EQ(t.rawData()[(1 * 3 + 2) * 4 + 2], 255);
    EXPECT_EQ(t.GetPixels()[0], Color::red);
    EXPECT_EQ(t.GetPixels()[5], Color::blue);
}

TEST(TextureTest, OutOfRangeReadsClampAndWritesAreIgnored) {
    Texture2D t(2, 2, TextureFormat::RGB8);
    t.SetPixel(1, 1, Color::green);
    t.SetPixel(5, 5, Color::red);
    t.SetPixel(-1, 0, Color::red);
    EXPECT_EQ(t.GetPixel(9, 9), Color::green);
    EXPECT_EQ(t.GetPixel(-3, 0), Color::black);
}

TEST(TextureTest, FormatsConvertColours) {
    Texture2D rgb(1, 1, TextureFormat::RGB8);
    rgb.SetPixel(0, 0, Color(1.0f, 0.5f, 0.0f, 0.2f));
    EXPECT_NEAR(rgb.GetPixel(0, 0).g, 0.5f, 1.0f / 255.0f);
    EXPECT_EQ(rgb.GetPixel(0, 0).a, 1.0f);  // no alpha stored

    Texture2D atlas(1, 1, TextureFormat::R8);
    atlas.SetPixel(0, 0, Color(0.0f, 0.0f, 0.0f, 0.6f));
    const Color c = atlas.GetPixel(0, 0);
    EXPECT_EQ(c.r, 1.0f);
    EXPECT_NEAR(c.a, 0.6f, 1.0f / 255.0f);
}

TEST(TextureTest, SetPixelsNeedsOneColourPerPixel) {
    test::ExpectErrorLog("Texture2D.SetPixels");
    LogCapture logs;
    Texture2D t(2, 2);
    const std::vector<Color> three(3, Color::red);
    t.SetPixels(three);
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

}  // namespace
}  // namespace fc::test
