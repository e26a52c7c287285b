#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace fc {

// UTF-8 helpers for text fields and layout. Malformed bytes decode as U+FFFD
// one byte at a time, so a broken string never stalls a loop.
class Utf8 {
public:
    static constexpr char32_t replacement = 0xFFFD;

    // Decodes the code point at `offset` and advances it past the sequence.
    static char32_t Next(std::string_view text, std::size_t& offset);
    static void Append(std::string& out, char32_t codepoint);
    // Code points, not bytes.
    static std::size_t Length(std::string_view text);
    // Byte offset of the start of the last code point (0 for an empty string).
    static std::size_t LastCharStart(std::string_view text);
};

}  // namespace fc
