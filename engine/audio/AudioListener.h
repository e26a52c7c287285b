#pragma once

#include "engine/core/Behaviour.h"

namespace fc {

class AudioSystem;

// The ears of the scene, usually on the camera: 3D sources are attenuated by
// their distance to it and panned by their side of it. One should be enabled
// at a time; with several, the most recently enabled one hears (and a warning
// is logged). With none, sounds are heard from the world origin.
class AudioListener : public Behaviour {
public:
    // Master volume of all game audio, 0..1 (values outside are clamped when applied).
    static inline float volume = 1.0f;
    // Pauses every voice (their clocks stop too); false resumes them.
    static inline bool pause = false;

    void OnEnable() override;
    void OnDisable() override;

private:
    AudioSystem* system = nullptr;
};

}  // namespace fc
