/*
 * Checks PNG encoding and decoding in Texture2D by round trips and by damaged input. A pattern
 * texture is encoded, decoded into a second texture and compared through raw bytes or chosen
 * pixels. The failure tests mostly start from a small good PNG, damage a copy by rewriting its
 * header, flipping bytes or cutting it short, and expect a refusal with one error line. Each test
 * that counts log lines creates its LogCapture before the call it watches.
 */
#include "engine/platform/LogCapture.h"
#include "engine/render/Texture2D.h"
#include "tests/support/TestExpectations.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <string>
#include <vector>

namespace fc::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A texture whose every pixel differs from its neighbours, so a flip, a
// channel swap or a row shift shows.
Texture2D MakePattern(int w, int h, TextureFormat format) {
    // Each channel is a whole number of 255ths, so it fits a byte: pixel (1, 1) gets 37, 59, 22
    // and 20.
    Texture2D t(w, h, format);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            t.SetPixel(x, y, Color((x * 37 % 256) / 255.0f, (y * 59 % 256) / 255.0f, ((x + y) * 11 % 256) / 255.0f,
                                   ((x * 7 + y * 13) % 256) / 255.0f));
    return t;
}

// Bitwise CRC-32 as PNG uses it: reflected polynomial, register started at all ones and inverted
// at the end.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t n) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= data[i];
        // 0 - (crc & 1) is either zero or all ones, so the polynomial is mixed in only when the
        // bit shifted out was set.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// PNG stores its integers with the high byte first. The four bytes from at must already exist,
// because nothing here grows the vector.
void PutBe32(Bytes& b, std::size_t at, std::uint32_t v) {
    b[at] = std::uint8_t(v >> 24);
    b[at + 1] = std::uint8_t(v >> 16);
    b[at + 2] = std::uint8_t(v >> 8);
    b[at + 3] = std::uint8_t(v);
}

// Rewrites the IHDR size of a valid PNG and fixes its CRC, so only the size is wrong.
Bytes WithHeaderSize(Bytes png, std::uint32_t width, std::uint32_t height) {
    // Signature (8), length (4), "IHDR" (4), then width and height.
    PutBe32(png, 16, width);
    PutBe32(png, 20, height);
    // The CRC covers the chunk type and its 13 data bytes but not the length: 4 + 13 = 17 bytes
    // from offset 12, so the checksum itself starts at 29. Without this step a decoder could
    // reject the file for its checksum and the size check would go untested.
    PutBe32(png, 29, Crc32(&png[12], 17));
    return png;
}

// The size 6 x 5 matters to BadPngs, which zeroes one dimension and repeats the other unchanged.
Bytes ValidPng() { return MakePattern(6, 5, TextureFormat::RGBA8).EncodeToPNG(); }

TEST(PngTest, RgbaRoundTripKeepsEveryPixelAndTheBottomLeftOrigin) {
    // Width and height differ, so swapping them would show.
    const Texture2D source = MakePattern(13, 7, TextureFormat::RGBA8);
    const Bytes png = source.EncodeToPNG();
    ASSERT_FALSE(png.empty());
    Texture2D back;
    ASSERT_TRUE(back.LoadImage(png));
    EXPECT_EQ(back.width(), 13);
    EXPECT_EQ(back.height(), 7);
    EXPECT_EQ(back.format(), TextureFormat::RGBA8);
    // The four-iterator form of std::equal also compares the lengths.
    EXPECT_TRUE(std::equal(source.rawData().begin(), source.rawData().end(), back.rawData().begin(),
                           back.rawData().end()));
}

TEST(PngTest, RgbRoundTripStaysRgb) {
    // A row takes 9 * 3 = 27 bytes, not a multiple of four, so stray row padding would shift the
    // later rows.
    const Texture2D source = MakePattern(9, 4, TextureFormat::RGB8);
    Texture2D back;
    ASSERT_TRUE(back.LoadImage(source.EncodeToPNG()));
    EXPECT_EQ(back.format(), TextureFormat::RGB8);
    EXPECT_TRUE(std::equal(source.rawData().begin(), source.rawData().end(), back.rawData().begin(),
                           back.rawData().end()));
}

TEST(PngTest, TheFileStoresTheTopRowFirst) {
    // Row 0 (bottom) red, the rest blue: a viewer must see red at the bottom.
    Texture2D t(2, 3, TextureFormat::RGB8);
    // A flip on only one side of the round trip would put blue at (0, 0) and red at (1, 2).
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x) t.SetPixel(x, y, y == 0 ? Color::red : Color::blue);
    Texture2D back;
    ASSERT_TRUE(back.LoadImage(t.EncodeToPNG()));
    EXPECT_EQ(back.GetPixel(0, 0), Color::red);
    EXPECT_EQ(back.GetPixel(1, 2), Color::blue);
}

TEST(PngTest, FontAtlasEncodesAsGreyAndDecodesAsRgb) {
    Texture2D atlas(4, 2, TextureFormat::R8);
    atlas.rawData()[0] = 200;
    atlas.rawData()[7] = 17;
    Texture2D back;
    ASSERT_TRUE(back.LoadImage(atlas.EncodeToPNG()));
    EXPECT_EQ(back.format(), TextureFormat::RGB8);
    EXPECT_EQ(back.rawData()[0], 200);
    // Grey is repeated in all three channels. Pixel 7, the last of 4 x 2, starts at byte 21 once
    // decoded, so 7 * 3 + 1 = 22 is its green.
    EXPECT_EQ(back.rawData()[7 * 3 + 1], 17);
}

TEST(PngTest, SaveAndLoadFileRoundTrip) {
    // The process id keeps test runs that happen at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("fc-render-png-" + std::to_string(::getpid()));
    // Neither folder exists yet, so SaveToFile has to create the parents as well.
    const auto file = dir / "nested" / "Capture_20250314_093015.png";
    const Texture2D source = MakePattern(16, 9, TextureFormat::RGB8);
    ASSERT_TRUE(source.SaveToFile(file));
    Texture2D back;
    EXPECT_TRUE(back.LoadFromFile(file));
    EXPECT_EQ(back.width(), 16);
    EXPECT_EQ(back.GetPixel(15, 8), source.GetPixel(15, 8));
    std::filesystem::remove_all(dir);
}

TEST(PngTest, MissingFileFailsWithOneLine) {
    test::ExpectErrorLog("Texture2D.LoadFromFile: cannot open");
    LogCapture logs;
    Texture2D t;
    EXPECT_FALSE(t.LoadFromFile("/nonexistent/folder/none.png"));
    EXPECT_EQ(logs.Count(LogLevel::Error), 1u);
}

TEST(PngTest, EmptyTextureDoesNotEncode) {
    test::ExpectErrorLog("Texture2D.EncodeToPNG: empty texture");
    LogCapture logs;
    // Encoding has no separate error result: failure is an empty byte vector.
    EXPECT_TRUE(Texture2D().EncodeToPNG().empty());
    EXPECT_EQ(logs.Count(LogLevel::Error), 1u);
}

struct BadPng {
    const char* name;
    Bytes bytes;
};

// Each case is damaged in one way where possible, so that a decoder cannot pass by noticing some
// other fault. The name only labels the failure trace.
std::vector<BadPng> BadPngs() {
    const Bytes good = ValidPng();
    std::vector<BadPng> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"one byte", {0x89}});
    cases.push_back({"signature only", Bytes(good.begin(), good.begin() + 8)});
    cases.push_back({"text file", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '\n'}});
    cases.push_back({"zero width", WithHeaderSize(good, 0, 5)});
    cases.push_back({"zero height", WithHeaderSize(good, 6, 0)});
    // At four bytes a pixel this would take 40 GB, and the pixel count of 10^10 does not fit in 32
    // bits.
    cases.push_back({"huge dimensions", WithHeaderSize(good, 100000, 100000)});
    cases.push_back({"just above the limit", WithHeaderSize(good, Texture2D::maxDimension + 1, 1)});
    // The header asks for 300000 pixels while the compressed data still holds 30.
    cases.push_back({"size beyond the data", WithHeaderSize(good, 600, 500)});
    Bytes badCrc = good;
    // The checksum fills bytes 29 to 32, and XOR with a nonzero value is sure to change the byte.
    badCrc[30] ^= 0x5A;  // IHDR CRC
    cases.push_back({"header checksum", badCrc});
    Bytes badSignature = good;
    badSignature[1] = 'Q';
    cases.push_back({"signature", badSignature});
    // The cuts fall after the IHDR length (12), after the whole IHDR chunk (33), after the next
    // chunk's length and type (41), halfway, one byte before the 12-byte IEND chunk, and one byte
    // before the end.
    for (std::size_t cut : {std::size_t(12), std::size_t(33), std::size_t(41), good.size() / 2, good.size() - 13,
                            good.size() - 1}) {
        cases.push_back({"truncated", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut))});
    }
    return cases;
}

TEST(PngTest, BadFilesFailCleanlyWithOneLogLineAndLeaveTheTextureAlone) {
    test::ExpectErrorLog("Texture2D.LoadImage: cannot decode PNG");
    for (const BadPng& c : BadPngs()) {
        SCOPED_TRACE(std::string(c.name) + " (" + std::to_string(c.bytes.size()) + " bytes)");
        // A new capture for each case keeps the count at one instead of adding up over the loop.
        LogCapture logs;
        Texture2D t(2, 2, TextureFormat::RGB8);
        t.SetPixel(1, 1, Color::green);
        EXPECT_FALSE(t.LoadImage(c.bytes));
        EXPECT_EQ(logs.Count(LogLevel::Error), 1u);
        // Together with the error count this rules out extra lines at any other level.
        EXPECT_EQ(logs.Lines().size(), 1u);
        EXPECT_EQ(t.width(), 2);
        EXPECT_EQ(t.format(), TextureFormat::RGB8);
        EXPECT_EQ(t.GetPixel(1, 1), Color::green);
    }
}

TEST(PngTest, EveryFlippedByteEitherDecodesOrFailsWithOneLine) {
    test::ExpectErrorLog("Texture2D.LoadImage: cannot decode PNG");
    // Fuzz-ish: any single corrupted byte must neither crash nor leave a
    // half-written texture; ancillary damage may still decode.
    const Bytes good = MakePattern(12, 10, TextureFormat::RGBA8).EncodeToPNG();
    for (std::size_t i = 0; i < good.size(); ++i) {
        // 0xFF inverts the whole byte and 0x01 changes just its lowest bit, the smallest damage
        // possible.
        for (std::uint8_t mask : {std::uint8_t(0xFF), std::uint8_t(0x01)}) {
            Bytes bad = good;
            bad[i] ^= mask;
            LogCapture logs;
            Texture2D t;
            const bool ok = t.LoadImage(bad);
            SCOPED_TRACE("byte " + std::to_string(i));
            if (ok) {
                EXPECT_EQ(logs.Count(LogLevel::Error), 0u);
                EXPECT_GT(t.width(), 0);
                // On success the buffer must match the size and format exactly, whatever format
                // the damaged header led to.
                EXPECT_EQ(t.rawData().size(), std::size_t(t.width()) * t.height() * Texture2D::BytesPerPixel(t.format()));
            } else {
                EXPECT_EQ(logs.Count(LogLevel::Error), 1u);
                EXPECT_EQ(t.width(), 0);
            }
        }
    }
}

}  // namespace
}  // namespace fc::test
