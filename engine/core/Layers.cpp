/*
 * Keeps one process-wide table of layer names and turns names into layer indices and bit masks.
 * Lookups scan that table, and GetMask resolves each name through NameToLayer, so a rename affects
 * later lookups but not masks already built.
 */
#include "engine/core/Layers.h"

#include "engine/platform/Log.h"

namespace fc {

namespace {

std::array<std::string, LayerMask::layerCount> DefaultNames() {
    std::array<std::string, LayerMask::layerCount> names;
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
    return names;
}

std::array<std::string, LayerMask::layerCount>& Names() {
    static std::array<std::string, LayerMask::layerCount> names = DefaultNames();
    return names;
}

const std::string emptyName;

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed slots hold empty strings, so without this check an empty name would match the first
    // of them, layer 3 by default.
    if (name.empty()) return -1;
    const auto& names = Names();
    for (int i = 0; i < layerCount; ++i) {
        if (names[i] == name) return i;
    }
    return -1;
}

// The reference points into the live table, so a later rename changes the text it shows.
const std::string& LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= layerCount) return emptyName;
    return Names()[layer];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (std::string_view name : names) {
        const int layer = NameToLayer(name);
        if (layer < 0) {
            Log::Warning("LayerMask::GetMask: no layer named '" + std::string(name) + "'");
            continue;
        }
        // With the built-in names, "Water" and "UI" give 16 | 32 = 48.
        mask |= 1 << layer;
    }
    return mask;
}

void LayerMask::SetLayerName(int layer, std::string_view name) {
    if (layer < 0 || layer >= layerCount) {
        Log::Warning("LayerMask::SetLayerName: layer " + std::to_string(layer) + " is outside 0..31");
        return;
    }
    Names()[layer] = name;
}

void LayerMask::ResetLayerNames() { Names() = DefaultNames(); }

}  // namespace fc
