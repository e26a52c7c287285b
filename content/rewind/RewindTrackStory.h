#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace fc {

class ParticleSystem;
class RewindBySlider;
class Rigidbody;
class Trailer;

// The RewindTrack's story hooks, as a level's would be: the hitch places the
// trailer by script, so the history is forgotten whenever the trailer is
// hitched or let go (no rewind reaches across it); and the dust behind the
// truck rises with its speed.
class RewindTrackStory : public Behaviour {
public:
    Ref<Trailer> trailer;
    Ref<RewindBySlider> slider;  // RestartTracking goes through it, so its span restarts too
    Ref<Rigidbody> truck;
    Ref<ParticleSystem> dust;
    float dustPerMetre = 6.0f;  // particles per metre driven

    void OnEnable() override;
    void Update() override;

    int restarts() const { return restartCount; }

private:
    bool wasAttached = false;
    int restartCount = 0;
};

}  // namespace fc
