#pragma once

#include "engine/audio/AudioClip.h"

#include <filesystem>

namespace fc {

// Writes a clip as a 16-bit PCM WAV file, so a person can listen to what the
// synthesiser made. False (and logged) when the file cannot be written.
class WavFile {
public:
    static bool Write(const std::filesystem::path& path, const AudioClip& clip);
};

}  // namespace fc
