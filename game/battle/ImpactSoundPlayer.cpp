#include "game/battle/ImpactSoundPlayer.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"

namespace fc {

void ImpactSoundPlayer::Awake() { instance = this; }

void ImpactSoundPlayer::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void ImpactSoundPlayer::Play(const AudioClipPtr& clip, const Vector3& position, float volume) {
    if (!clip) return;
    if (instance && instance->isActiveAndEnabled() && !instance->voices.empty()) {
        instance->PlayHere(clip, position, volume);
    } else {
        AudioSource::PlayClipAtPoint(clip, position, volume);
    }
}

void ImpactSoundPlayer::PlayHere(const AudioClipPtr& clip, const Vector3& position, float volume) {
    // Round robin: the oldest voice moves to the new impact; a long clip
    // cut short there is the price of a fixed number of voices.
    for (std::size_t tries = 0; tries < voices.size(); ++tries) {
        AudioSource* source = voices[nextVoice].get();
        nextVoice = (nextVoice + 1) % voices.size();
        if (!source || !source->isActiveAndEnabled()) continue;
        source->transform()->SetPosition(position);
        source->PlayOneShot(clip, volume);
        return;
    }
    AudioSource::PlayClipAtPoint(clip, position, volume);
}

}  // namespace fc
