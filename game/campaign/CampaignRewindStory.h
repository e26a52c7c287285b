#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace fc {

class GameManager;
class ParticleSystem;
class RewindBySlider;
class Rigidbody;
class Trailer;
class VehicleController;

// What the campaign's story asks of the rewind, beside the placements that
// GameManager::TruckPlacedByStory handles:
// - the history is recorded only while the driving HUD is up: what a player
//   winds back is his driving, never the time spent in photo mode (engine
//   off), paused, on foot or held by a step of the story;
// - hitching or letting go of the trailer joins or parts the two bodies, so
//   the history is forgotten then (a rewind across it would pull a parked
//   trailer along on the joint);
// - the dust behind the truck rises with its speed, and the exhaust smokes
//   while the engine runs.
class CampaignRewindStory : public Behaviour {
public:
    // ---- scene-configured ----
    Ref<GameManager> Gm;
    Ref<RewindBySlider> slider;  // pauses and resumes the history with its span
    Ref<Trailer> trailer;
    Ref<Rigidbody> truck;
    Ref<ParticleSystem> dust;
    Ref<ParticleSystem> exhaust;
    Ref<VehicleController> engine;
    float dustPerMetre = 6.0f;     // particles per metre driven
    float exhaustRate = 14.0f;     // puffs per second while the engine runs

    void OnEnable() override;
    void Update() override;

    // ---- for tests ----
    int hitchRestarts() const { return hitchRestartCount; }

private:
    void FollowTheHud();

    bool wasAttached = false;
    int hitchRestartCount = 0;
};

}  // namespace fc
