#pragma once

#include <cstdint>
#include <string_view>

namespace fc {

// The id of a state, parameter or layer name (FNV-1a, 32 bits). The same name
// always gives the same id, so hashes can be stored (rewind records) and
// compared without the text.
struct AnimatorHash {
    static constexpr int Of(std::string_view text) {
        std::uint32_t hash = 2166136261u;
        for (char c : text) {
            hash ^= static_cast<std::uint8_t>(c);
            hash *= 16777619u;
        }
        return static_cast<int>(hash);
    }
};

}  // namespace fc
