#pragma once

#include <array>
#include <cstdint>

namespace fc {

// Which pairs of the 32 object layers may touch. Kept symmetric so a pair
// filter can test either order; every pair collides until told otherwise.
class LayerMatrix {
public:
    static constexpr int layerCount = 32;

    LayerMatrix() { rows.fill(~0u); }

    static bool IsValid(int layer) { return layer >= 0 && layer < layerCount; }

    void SetIgnore(int a, int b, bool ignore) {
        if (ignore) {
            rows[a] &= ~Bit(b);
            rows[b] &= ~Bit(a);
        } else {
            rows[a] |= Bit(b);
            rows[b] |= Bit(a);
        }
    }
    bool Collides(int a, int b) const { return (rows[a] & Bit(b)) != 0; }

private:
    static std::uint32_t Bit(int layer) { return 1u << layer; }

    std::array<std::uint32_t, layerCount> rows;
};

}  // namespace fc
