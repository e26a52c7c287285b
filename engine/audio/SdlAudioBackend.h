#pragma once

#include "engine/audio/AudioBackend.h"

#include <cstdint>
#include <memory>

namespace fc {

class Mixer;

// The default SDL2 output device, 44100 Hz stereo float; SDL's audio thread
// calls our Mixer::Mix from its callback.
class SdlAudioBackend final : public AudioBackend {
public:
    // Null, with one log line saying why, when SDL's audio cannot start or no
    // device opens. The mixer must outlive the backend.
    static std::unique_ptr<SdlAudioBackend> Open(Mixer& mixer);
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    const char* name() const override { return "sdl"; }
    bool hasDevice() const override { return true; }

private:
    SdlAudioBackend(std::uint32_t device) : device(device) {}
    std::uint32_t device;
};

}  // namespace fc
