#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

#include <vector>

namespace fc {

class AudioSource;

// Plays short sounds at points in the world from a ring of positioned 3D
// sources, so a battle's hundreds of impacts make no object each. With no
// player in the scene a sound falls back to a one-shot object of its own.
class ImpactSoundPlayer : public Behaviour {
public:
    static inline ImpactSoundPlayer* instance = nullptr;

    // ---- scene-configured ----
    std::vector<Ref<AudioSource>> voices;

    void Awake() override;
    void OnDestroy() override;

    static void Play(const AudioClipPtr& clip, const Vector3& position, float volume = 1.0f);

private:
    void PlayHere(const AudioClipPtr& clip, const Vector3& position, float volume);
    std::size_t nextVoice = 0;
};

}  // namespace fc
