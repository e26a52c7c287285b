/*
 * Registers with the audio system when enabled and leaves that same system when disabled.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"

namespace fc {

void AudioListener::OnEnable() {
    system = AudioSystem::Get();
    if (system) system->AddListener(this);
}

void AudioListener::OnDisable() {
    if (system) system->RemoveListener(this);
}

}  // namespace fc
