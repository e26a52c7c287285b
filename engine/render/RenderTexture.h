#pragma once

#include "engine/render/Texture2D.h"

#include <string>

namespace fc {

struct GpuRenderTarget;

// An off-screen target a Camera renders into (photos, the minimap). Its colour
// buffer is a Texture2D (texture()) that the UI and materials can draw; read
// it back into a CPU texture with ReadPixels.
class RenderTexture {
public:
    // depthBits 0, 16 or 24 (others round to the nearest). Sizes outside
    // 1..Texture2D::maxDimension are logged and clamped.
    RenderTexture(int width, int height, int depthBits = 24);
    ~RenderTexture();
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    std::string name;

    int width() const { return colour.width(); }
    int height() const { return colour.height(); }
    int depth() const { return depthBits; }

    // The target ReadPixels(Texture2D&, ...) without a source reads from, like
    // the usual "active render texture". Null means the screen.
    static inline RenderTexture* active = nullptr;

    const Texture2D& texture() const { return colour; }
    Texture2D& texture() { return colour; }

    // Copies what was last rendered into `destination`, which is resized to
    // this target's size in `format` (RGB8 for photos). False (logged) when no
    // backend can read it.
    bool ReadPixels(Texture2D& destination, TextureFormat format = TextureFormat::RGB8) const;

    // For backends only.
    GpuRenderTarget* gpuTarget() const { return gpu; }
    void SetGpuTarget(GpuRenderTarget* target) const { gpu = target; }
    // Set by a backend that drew into texture()'s CPU pixels (the null
    // backend); cleared by one that drew on the GPU.
    mutable bool cpuPixelsCurrent = true;

private:
    Texture2D colour;
    int depthBits;
    mutable GpuRenderTarget* gpu = nullptr;
};

}  // namespace fc
