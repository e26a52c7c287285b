#pragma once

namespace fc {

// Where the mixer's output goes. The voice bookkeeping lives in AudioSystem
// and is the same whichever backend runs, so a scene sounds (and keeps its
// state) the same headless as on a sound card.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    // True when samples really reach a device.
    virtual bool hasDevice() const = 0;
};

}  // namespace fc
