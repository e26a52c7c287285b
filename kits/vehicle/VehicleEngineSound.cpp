/*
 * Turns the controller's rpm and throttle into the pitch and volume of one looping clip. Awake
 * settles the source and the clip, Update then starts, shapes or stops the loop, and OnDisable
 * stops it because Update no longer runs.
 */
#include "kits/vehicle/VehicleEngineSound.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipSynth.h"
#include "engine/core/GameObject.h"
#include "kits/vehicle/VehicleController.h"

#include <algorithm>

namespace fc {

void VehicleEngineSound::Awake() {
    if (!controller) controller = GetComponent<VehicleController>();
    if (!source) source = GetComponent<AudioSource>();
    if (!source) source = gameObject()->AddComponent<AudioSource>();
    AudioSource& s = *source;
    if (!s.clip) s.clip = ClipSynth::EngineLoop(EngineKind::Truck, 7);
    s.loop = true;
    s.playOnAwake = false;
    s.spatialBlend = 1.0f;
    s.minDistance = 4.0f;
    s.maxDistance = 120.0f;
}

void VehicleEngineSound::Update() {
    AudioSource* s = source.get();
    const VehicleController* c = controller.get();
    if (s == nullptr) return;
    const bool on = c != nullptr && c->isActiveAndEnabled() && c->engineRunning();
    if (!on) {
        if (s->isPlaying()) s->Stop();
        currentPitch = 0.0f;
        return;
    }
    const VehicleDef& def = c->def;
    // Rpm as a fraction of the span from idle to limiter: with the default 700 and 3800, 2250 rpm
    // gives 0.5 and a pitch of 1.075. The floor of 1 keeps the division valid when both settings
    // are equal.
    const float t = std::clamp((c->engineRpm() - def.idleRpm) / std::max(1.0f, def.maxRpm - def.idleRpm), 0.0f, 1.0f);
    currentPitch = idlePitch + (maxPitch - idlePitch) * t;
    s->pitch = currentPitch;
    s->volume = idleVolume + (fullVolume - idleVolume) * std::clamp(c->inputs.throttle, 0.0f, 1.0f);
    if (!s->isPlaying() && s->isActiveAndEnabled()) s->Play();
}

void VehicleEngineSound::OnDisable() {
    if (AudioSource* s = source.get(); s && s->isActiveAndEnabled()) s->Stop();
}

}  // namespace fc
