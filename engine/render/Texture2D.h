#pragma once

#include "engine/math/Color.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace fc {

// RGBA8 and RGB8 hold colour pictures (photos are RGB8); R8 holds one coverage
// byte per pixel (font atlases) and samples as white with that alpha.
enum class TextureFormat { RGBA8, RGB8, R8 };
enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureWrapMode { Repeat, Clamp, Mirror };

struct GpuTexture;  // the backend's upload record; opaque to everyone else

// A CPU-side picture with a lazily uploaded GPU copy.
//
// Pixel (0, 0) is the BOTTOM-LEFT corner and rows go upward, the same way as
// screen coordinates and UVs (uv (0,0) = bottom-left). PNG files store the top
// row first; LoadImage and EncodeToPNG flip, so a picture round-trips upright.
//
// Edits (SetPixel, SetPixels, rawData writes) are seen by the GPU only after
// Apply(); the upload itself happens at the next draw that uses the texture.
class Texture2D {
public:
    // Larger sides are refused (files and calls alike), so a hostile header can
    // never make us allocate gigabytes.
    static constexpr int maxDimension = 8192;

    Texture2D();  // 0 x 0 RGBA8
    // Sizes outside 0..maxDimension are logged and become 0. Pixels start
    // transparent black (RGBA8), black (RGB8) or zero (R8).
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA8, bool mipChain = false);
    ~Texture2D();
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;
    // Moves take the GPU copy along.
    Texture2D(Texture2D&& other) noexcept;
    Texture2D& operator=(Texture2D&& other) noexcept;

    std::string name;
    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Clamp;

    int width() const { return w; }
    int height() const { return h; }
    TextureFormat format() const { return fmt; }
    bool mipChain() const { return mips; }
    static int BytesPerPixel(TextureFormat format);

    // New size and format, contents cleared. False (and logged) for bad sizes.
    bool Reinitialize(int width, int height, TextureFormat format, bool mipChain = false);

    // Generated pictures that may never be shown (a shop's art) are painted the
    // first time anything reads or writes the pixels (a draw, GetPixel,
    // rawData, PNG encoding, ...), not when they are made: `fill` runs once
    // then, on this texture. Size and format are known at once. Replacing the
    // content (Reinitialize, LoadImage, LoadRawTextureData) drops the fill.
    void SetDeferredContent(std::function<void(Texture2D&)> fill);
    bool hasDeferredContent() const { return static_cast<bool>(deferredFill); }

    // Out-of-range coordinates: GetPixel clamps to the edge, SetPixel ignores.
    // R8 reads as (1, 1, 1, value) and stores the colour's alpha.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Color& color);
    // Row by row from the bottom row; width * height entries.
    std::vector<Color> GetPixels() const;
    // Logged and ignored unless pixels.size() == width * height.
    void SetPixels(std::span<const Color> pixels);
    // The packed bytes (width * height * BytesPerPixel), bottom row first.
    std::span<std::uint8_t> rawData() {
        EnsureContent();
        return pixels;
    }
    std::span<const std::uint8_t> rawData() const {
        EnsureContent();
        return pixels;
    }
    // Logged and ignored unless the size matches rawData().
    void LoadRawTextureData(std::span<const std::uint8_t> bytes);

    // Marks the CPU pixels as the truth; the backend uploads them on next use.
    void Apply(bool updateMipmaps = true);
    // Bumped by Apply (and by loads); the backend compares it to its copy.
    std::uint32_t contentVersion() const {
        EnsureContent();
        return version;
    }

    // Decodes a PNG (any bit depth / colour type) into RGBA8, or RGB8 when the
    // file has no alpha. On any failure returns false with one log line and
    // leaves this texture unchanged.
    bool LoadImage(std::span<const std::uint8_t> pngBytes);
    bool LoadFromFile(const std::filesystem::path& file);
    // 8-bit PNG in this texture's channels (R8 as grey). Empty on failure.
    std::vector<std::uint8_t> EncodeToPNG() const;
    // Creates the parent folder if needed; false (logged) when it cannot write.
    bool SaveToFile(const std::filesystem::path& file) const;

    // For backends only.
    GpuTexture* gpuTexture() const { return gpu; }
    void SetGpuTexture(GpuTexture* texture) const { gpu = texture; }

private:
    void ReleaseGpu();
    void EnsureContent() const {
        if (deferredFill) RunDeferredFill();
    }
    void RunDeferredFill() const;

    int w = 0;
    int h = 0;
    TextureFormat fmt = TextureFormat::RGBA8;
    bool mips = false;
    std::vector<std::uint8_t> pixels;
    std::uint32_t version = 1;
    mutable GpuTexture* gpu = nullptr;
    mutable std::function<void(Texture2D&)> deferredFill;
};

}  // namespace fc
