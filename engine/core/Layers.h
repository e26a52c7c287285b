#pragma once

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

namespace fc {

// A bit set of the 32 layers, as taken by ray casts, overlaps and cameras.
// Layer names are process-wide: 0 "Default", 1 "TransparentFX",
// 2 "Ignore Raycast", 4 "Water", 5 "UI"; the game names the others.
class LayerMask {
public:
    static constexpr int layerCount = 32;

    int value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int bits) : value(bits) {}
    constexpr operator int() const { return value; }

    constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < layerCount && (value & (1 << layer)) != 0;
    }

    static constexpr LayerMask Everything() { return LayerMask(~0); }
    static constexpr LayerMask Nothing() { return LayerMask(0); }

    // -1 for an unknown or empty name.
    static int NameToLayer(std::string_view name);
    // Empty for an unnamed or out-of-range layer.
    static const std::string& LayerToName(int layer);
    // Unknown names are skipped (and logged).
    static int GetMask(std::initializer_list<std::string_view> names);
    // Names (or renames) a layer; an out-of-range index is logged and ignored.
    static void SetLayerName(int layer, std::string_view name);
    // Back to the built-in names (tests, a fresh engine).
    static void ResetLayerNames();
};

}  // namespace fc
