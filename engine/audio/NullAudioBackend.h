#pragma once

#include "engine/audio/AudioBackend.h"

namespace fc {

// No device: nothing pulls the mixer. Headless runs and tests use it.
class NullAudioBackend final : public AudioBackend {
public:
    const char* name() const override { return "null"; }
    bool hasDevice() const override { return false; }
};

}  // namespace fc
