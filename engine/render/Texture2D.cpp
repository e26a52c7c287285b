/*
 * Keeps a picture's packed bytes on the CPU, bottom row first, and converts them to and from Color
 * values and PNG data. Pixel access first runs a pending deferred fill, while calls that replace
 * the whole content drop it. SetPixel and SetPixels leave the version alone, so their edits need a
 * following Apply; loads and Reinitialize raise it themselves. The texture owns its GPU record,
 * which moves with it and is released on destruction.
 */
#include "engine/render/Texture2D.h"

#include "engine/platform/Log.h"
#include "engine/render/GpuResources.h"
#include "engine/render/PngCodec.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

namespace fc {
namespace {

// Rounds to the nearest step, so 0.5 becomes 127.5 and then 128. A byte that went through ToFloat
// comes back unchanged.
std::uint8_t ToByte(float v) {
    if (!(v > 0.0f)) return 0;  // also catches NaN
    if (v >= 1.0f) return 255;
    return static_cast<std::uint8_t>(std::lround(v * 255.0f));
}

float ToFloat(std::uint8_t b) { return static_cast<float>(b) / 255.0f; }

// Zero is a valid side and means an empty texture. The upper limit also bounds the byte count:
// 8192 x 8192 at 4 bytes is 268435456.
bool ValidSize(int width, int height) {
    return width >= 0 && height >= 0 && width <= Texture2D::maxDimension && height <= Texture2D::maxDimension;
}

// PNG rows run top to bottom, ours bottom to top.
void CopyFlipped(const std::uint8_t* src, std::uint8_t* dst, int width, int height, int channels) {
    // With height 3, output row 0 comes from source row 2, row 1 from row 1 and row 2 from row 0.
    // Flipping twice restores the order, so loading and encoding share this. The two buffers must
    // not overlap.
    const std::size_t stride = std::size_t(width) * channels;
    for (int y = 0; y < height; ++y)
        std::copy_n(src + stride * (height - 1 - y), stride, dst + stride * y);
}

}  // namespace

Texture2D::Texture2D() = default;

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain) {
    // A refused size leaves the members at their defaults, so the second call still applies the
    // requested format and mip setting to an empty texture.
    if (!Reinitialize(width, height, format, mipChain)) Reinitialize(0, 0, format, mipChain);
}

Texture2D::~Texture2D() { ReleaseGpu(); }

Texture2D::Texture2D(Texture2D&& other) noexcept { *this = std::move(other); }

Texture2D& Texture2D::operator=(Texture2D&& other) noexcept {
    // Without this check a self-move would release the GPU record and then clear the pixels.
    if (this == &other) return *this;
    ReleaseGpu();
    name = std::move(other.name);
    filterMode = other.filterMode;
    wrapMode = other.wrapMode;
    w = other.w;
    h = other.h;
    fmt = other.fmt;
    mips = other.mips;
    pixels = std::move(other.pixels);
    // The fill takes its texture as an argument, so a pending one paints the new owner when it
    // runs. A moved-from std::function has an unspecified state, hence the explicit null on the
    // source.
    deferredFill = std::move(other.deferredFill);
    other.deferredFill = nullptr;
    // One past the source's version, so the number differs from the one the source had when its
    // GPU record was last updated.
    version = other.version + 1;
    gpu = other.gpu;
    other.gpu = nullptr;
    other.w = other.h = 0;
    other.pixels.clear();
    ++other.version;
    return *this;
}

int Texture2D::BytesPerPixel(TextureFormat format) {
    switch (format) {
        case TextureFormat::RGBA8: return 4;
        case TextureFormat::RGB8: return 3;
        case TextureFormat::R8: return 1;
    }
    return 4;
}

bool Texture2D::Reinitialize(int width, int height, TextureFormat format, bool mipChain) {
    // Checked before any member changes, so a refused size leaves the old picture intact.
    if (!ValidSize(width, height)) {
        Log::Error("Texture2D: refused size " + std::to_string(width) + "x" + std::to_string(height) +
                   " (each side 0.." + std::to_string(maxDimension) + ")");
        return false;
    }
    w = width;
    h = height;
    fmt = format;
    mips = mipChain;
    pixels.assign(std::size_t(w) * h * BytesPerPixel(fmt), 0);
    deferredFill = nullptr;
    ++version;
    return true;
}

// Only stores the function; nothing is painted here. A second call replaces a fill that has not
// run yet, and an empty function cancels it.
void Texture2D::SetDeferredContent(std::function<void(Texture2D&)> fill) { deferredFill = std::move(fill); }

void Texture2D::RunDeferredFill() const {
    // Taken out first: the fill's own SetPixel calls must not run it again.
    std::function<void(Texture2D&)> fill = std::move(deferredFill);
    // EnsureContent tests this member, so it must be empty before the fill starts. Calls to it
    // from inside the fill then return at once instead of recursing.
    deferredFill = nullptr;
    // The texture was made non-const (make_shared); painting its content is
    // what its first reader is owed.
    fill(const_cast<Texture2D&>(*this));
}

Color Texture2D::GetPixel(int x, int y) const {
    if (w == 0 || h == 0) return Color(0.0f, 0.0f, 0.0f, 0.0f);
    // Must come before the pointer is taken, because a fill that reallocates the pixels would
    // leave it dangling.
    EnsureContent();
    x = std::clamp(x, 0, w - 1);
    y = std::clamp(y, 0, h - 1);
    // Rows are packed without padding. In an RGBA8 texture 4 pixels wide, pixel (1, 2) starts at
    // byte (2 * 4 + 1) * 4 = 36.
    const std::uint8_t* p = pixels.data() + (std::size_t(y) * w + x) * BytesPerPixel(fmt);
    switch (fmt) {
        case TextureFormat::RGBA8: return Color(ToFloat(p[0]), ToFloat(p[1]), ToFloat(p[2]), ToFloat(p[3]));
        case TextureFormat::RGB8: return Color(ToFloat(p[0]), ToFloat(p[1]), ToFloat(p[2]), 1.0f);
        case TextureFormat::R8: return Color(1.0f, 1.0f, 1.0f, ToFloat(p[0]));
    }
    return Color(0.0f, 0.0f, 0.0f, 0.0f);
}

void Texture2D::SetPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    EnsureContent();
    std::uint8_t* p = pixels.data() + (std::size_t(y) * w + x) * BytesPerPixel(fmt);
    switch (fmt) {
        case TextureFormat::RGBA8: p[0] = ToByte(c.r); p[1] = ToByte(c.g); p[2] = ToByte(c.b); p[3] = ToByte(c.a); break;
        case TextureFormat::RGB8: p[0] = ToByte(c.r); p[1] = ToByte(c.g); p[2] = ToByte(c.b); break;
        // Only alpha is kept, matching GetPixel, which returns the stored byte as the alpha of
        // white.
        case TextureFormat::R8: p[0] = ToByte(c.a); break;
    }
}

std::vector<Color> Texture2D::GetPixels() const {
    std::vector<Color> out;
    out.reserve(std::size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out.push_back(GetPixel(x, y));
    return out;
}

void Texture2D::SetPixels(std::span<const Color> colors) {
    // A wrong count is refused as a whole, so no part of the picture is overwritten.
    if (colors.size() != std::size_t(w) * h) {
        Log::Error("Texture2D.SetPixels: " + std::to_string(colors.size()) + " colours for a " + std::to_string(w) +
                   "x" + std::to_string(h) + " texture; ignored");
        return;
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) SetPixel(x, y, colors[std::size_t(y) * w + x]);
}

void Texture2D::LoadRawTextureData(std::span<const std::uint8_t> bytes) {
    // The size is fixed by the current dimensions and format; this call changes neither. A pending
    // fill is not run first, since every byte it would paint is replaced.
    if (bytes.size() != pixels.size()) {
        Log::Error("Texture2D.LoadRawTextureData: " + std::to_string(bytes.size()) + " bytes, expected " +
                   std::to_string(pixels.size()) + "; ignored");
        return;
    }
    std::copy(bytes.begin(), bytes.end(), pixels.begin());
    deferredFill = nullptr;
    ++version;
}

void Texture2D::Apply(bool updateMipmaps) {
    // Can turn mipmaps on for trilinear filtering but never off: a texture made with a mip chain
    // keeps it under any filter mode.
    if (updateMipmaps) mips = mips || filterMode == FilterMode::Trilinear;
    ++version;
}

bool Texture2D::LoadImage(std::span<const std::uint8_t> pngBytes) {
    PngCodec::Image image;
    std::string error;
    // Decodes into a local image, so a failure returns before any member of the texture has
    // changed.
    if (!PngCodec::Decode(pngBytes, maxDimension, image, error)) {
        Log::Error("Texture2D.LoadImage: cannot decode PNG" + (name.empty() ? std::string() : " '" + name + "'") +
                   ": " + error);
        return false;
    }
    w = image.width;
    h = image.height;
    fmt = image.channels == 4 ? TextureFormat::RGBA8 : TextureFormat::RGB8;
    // No clearing is needed, as CopyFlipped overwrites each row.
    pixels.resize(image.pixels.size());
    CopyFlipped(image.pixels.data(), pixels.data(), w, h, image.channels);
    deferredFill = nullptr;
    ++version;
    return true;
}

bool Texture2D::LoadFromFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Error("Texture2D.LoadFromFile: cannot open " + file.string());
        return false;
    }
    // Bound the read so a huge non-image file is not pulled into memory whole.
    constexpr std::uintmax_t maxFileBytes = 256u << 20;
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec || size > maxFileBytes) {
        Log::Error("Texture2D.LoadFromFile: " + file.string() + " is unreadable or too large");
        return false;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The file may have shrunk since its size was read; keep just the bytes that arrived.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    // Set before decoding so LoadImage can put it in its error line. A name the caller chose is
    // kept.
    if (name.empty()) name = file.stem().string();
    return LoadImage(bytes);
}

std::vector<std::uint8_t> Texture2D::EncodeToPNG() const {
    std::vector<std::uint8_t> out;
    if (w == 0 || h == 0) {
        Log::Error("Texture2D.EncodeToPNG: empty texture");
        return out;
    }
    EnsureContent();
    const int channels = BytesPerPixel(fmt);
    std::vector<std::uint8_t> topFirst(pixels.size());
    CopyFlipped(pixels.data(), topFirst.data(), w, h, channels);
    std::string error;
    if (!PngCodec::Encode(topFirst.data(), w, h, channels, out, error)) {
        Log::Error("Texture2D.EncodeToPNG: " + error);
        // Callers tell failure by an empty result, so partial output must not escape.
        out.clear();
    }
    return out;
}

bool Texture2D::SaveToFile(const std::filesystem::path& file) const {
    // Encoded before the file is opened: opening truncates, and a failed encode would otherwise
    // wipe an existing picture.
    const std::vector<std::uint8_t> png = EncodeToPNG();
    if (png.empty()) return false;
    std::error_code ec;
    // The error code is not tested here; if the folder is missing, the stream fails to open and
    // the check below reports it.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (!out) {
        Log::Error("Texture2D.SaveToFile: cannot write " + file.string());
        return false;
    }
    return true;
}

void Texture2D::ReleaseGpu() {
    if (gpu) GpuResources::Release(gpu);
    gpu = nullptr;
}

}  // namespace fc
