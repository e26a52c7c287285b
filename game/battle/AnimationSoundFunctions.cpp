/*
 * Ties reload animation event names to one-shot sounds, which all go through PlayOnce.
 */
#include "game/battle/AnimationSoundFunctions.h"

#include "engine/audio/AudioSource.h"

namespace fc {

AnimationSoundFunctions::AnimationSoundFunctions() {
    RegisterMethod("OnMagOpen", &AnimationSoundFunctions::OnMagOpen);
    RegisterMethod("OnClipOut", &AnimationSoundFunctions::OnClipOut);
    RegisterMethod("OnClipIn", &AnimationSoundFunctions::OnClipIn);
    RegisterMethod("OnMagClose", &AnimationSoundFunctions::OnMagClose);
}

void AnimationSoundFunctions::PlayOnce(const AudioClipPtr& clip) {
    // A missing source or clip just means silence, so each sound is optional.
    if (gunAudioSource && clip) gunAudioSource->PlayOneShot(clip);
}

}  // namespace fc
