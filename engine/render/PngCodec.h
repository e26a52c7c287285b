#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace fc {

// PNG <-> 8-bit pixels through libpng. libpng reports errors by longjmp; all of
// that stays inside PngCodec.cpp, which never lets a jump cross a C++ object.
class PngCodec {
public:
    struct Image {
        int width = 0;
        int height = 0;
        int channels = 0;                 // 1 grey, 3 RGB, 4 RGBA
        std::vector<std::uint8_t> pixels;  // top row first, as in the file
    };

    // Any PNG colour type / bit depth becomes 8 bits per channel: RGB when the
    // file has no alpha (palette without transparency, grey, RGB), else RGBA.
    // Sides beyond maxSide are refused before any pixel memory is taken.
    // On failure returns false and says why in `error`.
    static bool Decode(std::span<const std::uint8_t> bytes, int maxSide, Image& out, std::string& error);

    // channels 1, 3 or 4; pixels top row first. On failure returns false.
    static bool Encode(const std::uint8_t* pixels, int width, int height, int channels,
                       std::vector<std::uint8_t>& out, std::string& error);
};

}  // namespace fc
