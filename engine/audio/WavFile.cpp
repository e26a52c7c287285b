/*
 * Writes a fixed 44-byte header and then the clip's samples in one pass, converting each float to
 * a 16-bit integer as it goes. The sizes in the header are worked out from the sample count
 * beforehand, so nothing is patched afterwards.
 */
#include "engine/audio/WavFile.h"

#include "engine/platform/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace fc {

namespace {

// Lowest byte first, as WAV requires, whatever the host's byte order: 44100 (0xAC44) goes out as
// 44 AC 00 00.
void PutU32(std::ofstream& out, std::uint32_t v) {
    const char bytes[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 24)};
    out.write(bytes, 4);
}

void PutU16(std::ofstream& out, std::uint16_t v) {
    const char bytes[2] = {static_cast<char>(v), static_cast<char>(v >> 8)};
    out.write(bytes, 2);
}

}  // namespace

bool WavFile::Write(const std::filesystem::path& path, const AudioClip& clip) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        Log::Error("WavFile: cannot open '" + path.string() + "' for writing");
        return false;
    }
    const std::uint16_t channels = static_cast<std::uint16_t>(clip.channels());
    const std::uint32_t rate = static_cast<std::uint32_t>(clip.frequency());
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(clip.data().size() * 2);
    out.write("RIFF", 4);
    // Counts what follows this field: 4 for "WAVE", 24 for the format chunk and 8 for the data
    // chunk's header, plus the samples.
    PutU32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    PutU32(out, 16);  // PCM format chunk size
    PutU16(out, 1);   // PCM
    PutU16(out, channels);
    PutU32(out, rate);
    PutU32(out, rate * channels * 2);
    PutU16(out, static_cast<std::uint16_t>(channels * 2));
    PutU16(out, 16);
    out.write("data", 4);
    PutU32(out, dataBytes);
    for (float s : clip.data()) {
        // Without the clamp, a sample beyond full scale would wrap to the opposite sign in the
        // 16-bit cast.
        const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        PutU16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    }
    if (!out) {
        Log::Error("WavFile: writing '" + path.string() + "' failed");
        return false;
    }
    return true;
}

}  // namespace fc
