/*
 * Converts PNG bytes to 8-bit pixels and back through libpng. Decode and Encode own the vectors
 * and the libpng structs, while the reading and writing that can fail runs in ReadHeader, ReadRows
 * and WriteImage, which turn a libpng jump into a false return. The callbacks reach the caller's
 * error sink and data through pointers stored in the png struct, so those locals must outlive it.
 */
#include "engine/render/PngCodec.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace fc {
namespace {

// Everything the libpng callbacks touch is plain data, so a longjmp out of
// them skips no destructor.
struct ErrorSink {
    char message[160] = {};
};

// libpng requires an error handler that does not return. The text is copied before the jump
// because it may sit in a stack frame that the jump abandons; snprintf cuts it to fit the sink.
[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
    auto* sink = static_cast<ErrorSink*>(png_get_error_ptr(png));
    std::snprintf(sink->message, sizeof sink->message, "%s", message ? message : "unknown error");
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {
    // Warnings (bad ancillary chunks, odd gamma) do not stop a decode; staying
    // quiet keeps the one-line-per-failure promise.
}

struct MemoryReader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t offset;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    // Compares with the bytes left instead of adding to offset, so a huge length cannot wrap. With
    // size 100 and offset 90, a request for 20 exceeds the remaining 10 and fails.
    if (length > reader->size - reader->offset) png_error(png, "file is truncated");
    std::memcpy(out, reader->data + reader->offset, length);
    reader->offset += length;
}

struct HeaderInfo {
    png_uint_32 width;
    png_uint_32 height;
    int channels;
};

// Sets up the 8-bit expansion and reads the header. Returns false on a libpng
// error (message in the sink).
bool ReadHeader(png_structp png, png_infop info, int maxSide, HeaderInfo& header) {
    // A jump target is valid only while the function that set it is running, so each helper sets
    // its own before its first libpng call.
    if (setjmp(png_jmpbuf(png))) return false;
    // Must come before png_read_info, which checks the header's sides against these limits.
    png_set_user_limits(png, static_cast<png_uint_32>(maxSide), static_cast<png_uint_32>(maxSide));
    png_set_chunk_malloc_max(png, 8u << 20);
    png_read_info(png, info);
    png_set_expand(png);  // palette -> RGB, grey < 8 bits -> 8 bits, tRNS -> alpha
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_interlace_handling(png);
    // Applies the conversions above to info, so the values read next describe the output rows, not
    // the file: a palette image with transparency reports 4 channels here instead of 1.
    png_read_update_info(png, info);
    header.width = png_get_image_width(png, info);
    header.height = png_get_image_height(png, info);
    header.channels = png_get_channels(png, info);
    return true;
}

bool ReadRows(png_structp png, png_infop info, png_bytep* rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    // Reads on to the end chunk, so a file cut off after its pixel data still fails.
    png_read_end(png, info);
    return true;
}

void AppendToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// A vector has nothing to flush, but passing null instead would select libpng's default flush,
// which treats the I/O pointer as a FILE.
void NoFlush(png_structp) {}

bool WriteImage(png_structp png, png_infop info, png_bytep* rows, int width, int height, int colorType) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, colorType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Photos are written while playing: favour speed over the last few percent.
    png_set_compression_level(png, 3);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

}  // namespace

bool PngCodec::Decode(std::span<const std::uint8_t> bytes, int maxSide, Image& out, std::string& error) {
    // The length test comes first so the signature check never reads past a short buffer.
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) {
        error = bytes.empty() ? "no data" : "not a PNG file (bad signature)";
        return false;
    }
    ErrorSink sink;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &sink, OnPngError, OnPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        error = "out of memory";
        return false;
    }
    MemoryReader reader{bytes.data(), bytes.size(), 0};
    png_set_read_fn(png, &reader, ReadFromMemory);

    HeaderInfo header{};
    bool ok = ReadHeader(png, info, maxSide, header);
    if (ok && (header.width == 0 || header.height == 0 || header.width > static_cast<png_uint_32>(maxSide) ||
               header.height > static_cast<png_uint_32>(maxSide) || (header.channels != 3 && header.channels != 4))) {
        std::snprintf(sink.message, sizeof sink.message, "unsupported size or layout (%ux%u, %d channels)",
                      static_cast<unsigned>(header.width), static_cast<unsigned>(header.height), header.channels);
        ok = false;
    }
    std::vector<std::uint8_t> pixels;
    std::vector<png_bytep> rows;
    if (ok) {
        // Computed in size_t to avoid int overflow. A 640x480 RGBA image has a stride of 2560 and
        // takes 1,228,800 bytes. The row pointers aim into pixels, which must not be resized until
        // the rows are read.
        const std::size_t stride = std::size_t(header.width) * std::size_t(header.channels);
        pixels.resize(stride * header.height);
        rows.resize(header.height);
        for (png_uint_32 y = 0; y < header.height; ++y) rows[y] = pixels.data() + stride * y;
        ok = ReadRows(png, info, rows.data());
    }
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) {
        error = sink.message;
        return false;
    }
    // Written only after full success, so a failed decode leaves the caller's image as it was.
    out.width = static_cast<int>(header.width);
    out.height = static_cast<int>(header.height);
    out.channels = header.channels;
    out.pixels = std::move(pixels);
    return true;
}

bool PngCodec::Encode(const std::uint8_t* pixels, int width, int height, int channels,
                      std::vector<std::uint8_t>& out, std::string& error) {
    int colorType = 0;
    switch (channels) {
        case 1: colorType = PNG_COLOR_TYPE_GRAY; break;
        case 3: colorType = PNG_COLOR_TYPE_RGB; break;
        case 4: colorType = PNG_COLOR_TYPE_RGB_ALPHA; break;
        default: error = "unsupported channel count"; return false;
    }
    if (!pixels || width <= 0 || height <= 0) {
        error = "empty image";
        return false;
    }
    ErrorSink sink;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, OnPngError, OnPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        error = "out of memory";
        return false;
    }
    out.clear();
    // A starting guess of half the raw size plus 1024, e.g. 16,024 bytes for 100x100 RGB; the
    // vector grows if the file needs more.
    out.reserve(std::size_t(width) * height * channels / 2 + 1024);
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    const std::size_t stride = std::size_t(width) * channels;
    // The cast only satisfies libpng's signature: it copies each row before filtering, so the
    // caller's pixels are not changed.
    for (int y = 0; y < height; ++y) rows[y] = const_cast<png_bytep>(pixels + stride * y);
    png_set_write_fn(png, &out, AppendToVector, NoFlush);
    const bool ok = WriteImage(png, info, rows.data(), width, height, colorType);
    png_destroy_write_struct(&png, &info);
    if (!ok) {
        error = sink.message;
        // Drops a partly written file.
        out.clear();
    }
    return ok;
}

}  // namespace fc
