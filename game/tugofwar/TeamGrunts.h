#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/platform/RandomGenerator.h"

#include <cstdint>

namespace fc {

class AudioSource;
class TugOfWarController;

// A team's voice: while the team hauls, a grunt now and then (a random gap,
// a slightly different pitch each time); the first one comes right as the
// team starts to pull. Its own generator, so the sound never shifts the
// contest's random pulls.
class TeamGrunts : public Behaviour {
public:
    // ---- scene-configured ----
    Ref<TugOfWarController> contest;
    bool playerTeam = true;
    Ref<AudioSource> voice;
    AudioClipPtr clip;
    float minGap = 0.6f;
    float maxGap = 1.3f;
    std::uint32_t seed = 1;

    void Awake() override;
    void Update() override;

    int gruntCount() const { return grunts; }

private:
    RandomGenerator rng;
    float untilNext = 0.0f;
    bool wasPulling = false;
    int grunts = 0;
};

}  // namespace fc
