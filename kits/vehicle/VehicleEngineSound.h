#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace fc {

class AudioSource;
class VehicleController;

// The engine's voice: a synthesised truck engine loop (ClipSynth) whose pitch
// follows the engine rpm and whose volume rises with the throttle. Silent
// while the engine is off or the controller is disabled.
class VehicleEngineSound : public Behaviour {
public:
    Ref<VehicleController> controller;
    Ref<AudioSource> source;  // on this object when not set
    float idlePitch = 0.55f;
    float maxPitch = 1.6f;
    float idleVolume = 0.35f;
    float fullVolume = 0.8f;

    void Awake() override;
    void Update() override;
    void OnDisable() override;

    float pitch() const { return currentPitch; }

private:
    float currentPitch = 0.0f;
};

}  // namespace fc
