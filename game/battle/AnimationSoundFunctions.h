#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace fc {

class AudioSource;

// The reload's sounds, fired by events of the reload animation (by name:
// "OnMagOpen", "OnClipOut", "OnClipIn", "OnMagClose").
class AnimationSoundFunctions : public Behaviour {
public:
    AudioClipPtr magOpen, clipOut, clipIn, magClose;
    Ref<AudioSource> gunAudioSource;

    AnimationSoundFunctions();

    void OnMagOpen() { PlayOnce(magOpen); }
    void OnClipOut() { PlayOnce(clipOut); }
    void OnClipIn() { PlayOnce(clipIn); }
    void OnMagClose() { PlayOnce(magClose); }

private:
    void PlayOnce(const AudioClipPtr& clip);
};

}  // namespace fc
