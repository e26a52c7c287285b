#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace fc {

class AudioSource;

// A sound an animation or a timeline calls for by name ("Cue"): the wipers'
// swish at each sweep, a gate's clank. It plays `clip` once through `source`.
class SoundCue : public Behaviour {
public:
    Ref<AudioSource> source;
    AudioClipPtr clip;
    float volume = 1.0f;

    SoundCue();
    void Cue();
};

}  // namespace fc
