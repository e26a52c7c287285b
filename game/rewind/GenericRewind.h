#pragma once

#include "game/rewind/OptionalParticleSettings.h"
#include "game/rewind/RewindAbstract.h"

namespace fc {

// The tracked object configured in the scene: each switch on records and
// restores one kind of state, in the order active flag, transform, velocity,
// animator, audio, particles.
class GenericRewind : public RewindAbstract {
public:
    // ---- scene-configured ----
    bool trackObjectActiveState = false;
    bool trackTransform = false;
    bool trackVelocity = false;
    bool trackAnimator = false;
    bool trackAudio = false;
    OptionalParticleSettings trackParticles;

    void Start() override;
    void Track() override;
    void Rewind(float seconds) override;
};

}  // namespace fc
