#pragma once

#include <string>
#include <string_view>

namespace fc {

enum class LightingMode { PerPixel, PerVertex };

// What the renderer makes of the GPU it got. A software rasteriser (no GPU:
// a VM, a cloud desktop, an old laptop) spends nearly all its time shading
// pixels, so it gets the software tier: the quality preset drops to the
// lowest (no shadow pass, no multisampling) and surfaces are lit per vertex
// (the same lights and fog). A preset the player chose always wins: it is
// drawn as on a GPU.
struct RenderTier {
    std::string renderer;  // the driver's own name for itself
    bool softwareRasteriser = false;

    // Per vertex in the software tier, unless the player chose a preset.
    LightingMode Lighting() const;

    // Mesa's CPU drivers name themselves llvmpipe, softpipe or swrast.
    static bool IsSoftwareRasteriser(std::string_view rendererName);
    static RenderTier For(std::string_view rendererName);

    // Sets the quality ceiling for this tier (none for a GPU) and logs the
    // choice and its reason, once per process and tier.
    void Apply() const;
    // Lifts what Apply set.
    void Withdraw() const;
    // One line for --stats: the renderer, the tier and the preset in use.
    std::string Describe() const;
};

}  // namespace fc
