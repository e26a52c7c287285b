/*
 * Makes Cue callable by name; without a clip or an active source it stays silent.
 */
#include "game/campaign/SoundCue.h"

#include "engine/audio/AudioSource.h"

namespace fc {

SoundCue::SoundCue() { RegisterMethod("Cue", &SoundCue::Cue); }

void SoundCue::Cue() {
    if (source && clip && source->isActiveAndEnabled()) source->PlayOneShot(clip, volume);
}

}  // namespace fc
