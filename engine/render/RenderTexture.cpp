/*
 * Implements a colour target with a CPU-side copy. Sizes and depth are brought into range on
 * construction, and ReadPixels fetches the rendered pixels through the active backend when the
 * copy is out of date, then converts them.
 */
#include "engine/render/RenderTexture.h"

#include "engine/platform/Log.h"
#include "engine/render/GpuResources.h"
#include "engine/render/RenderBackend.h"

#include <algorithm>

namespace fc {
namespace {
int ClampSide(int v, const char* what) {
    if (v >= 1 && v <= Texture2D::maxDimension) return v;
    Log::Error(std::string("RenderTexture: ") + what + " " + std::to_string(v) + " out of range; clamped");
    return std::clamp(v, 1, Texture2D::maxDimension);
}
// Up to 8 bits means no depth buffer, 9 to 20 gives 16, and anything above gives 24.
int RoundDepth(int bits) { return bits <= 8 ? 0 : (bits <= 20 ? 16 : 24); }
}  // namespace

RenderTexture::RenderTexture(int width, int height, int depth)
    : colour(ClampSide(width, "width"), ClampSide(height, "height"), TextureFormat::RGBA8), depthBits(RoundDepth(depth)) {
    colour.name = "RenderTexture";
}

RenderTexture::~RenderTexture() {
    if (active == this) active = nullptr;
    if (gpu) GpuResources::Release(gpu);
    gpu = nullptr;
}

bool RenderTexture::ReadPixels(Texture2D& destination, TextureFormat format) const {
    // A current CPU copy needs no backend, so repeated reads skip the read-back.
    if (!cpuPixelsCurrent) {
        RenderBackend* backend = RenderBackend::Active();
        if (!backend || !backend->ReadBack(*this)) {
            Log::Error("RenderTexture.ReadPixels: no renderer can read this target back");
            return false;
        }
    }
    cpuPixelsCurrent = true;
    // The source is always four bytes per pixel, while the destination takes the requested
    // format's stride.
    if (!destination.Reinitialize(width(), height(), format)) return false;
    const auto src = colour.rawData();
    auto dst = destination.rawData();
    const int channels = Texture2D::BytesPerPixel(format);
    const std::size_t count = std::size_t(width()) * height();
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = &src[i * 4];
        std::uint8_t* q = &dst[i * channels];
        if (channels == 1) {
            // One-channel formats receive alpha, not red or a grey value.
            q[0] = p[3];
        } else {
            q[0] = p[0];
            q[1] = p[1];
            q[2] = p[2];
            if (channels == 4) q[3] = p[3];
        }
    }
    destination.Apply();
    return true;
}

}  // namespace fc
