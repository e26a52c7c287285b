#pragma once

#include "engine/audio/AudioClip.h"

namespace fc {

// The battle models' sounds, from the engine's clip synthesiser; each clip
// is built once and shared by every model that plays it.
struct BattleSounds {
    static AudioClipPtr TankEngine();   // a deep, rattling diesel loop
    static AudioClipPtr TruckEngine();  // the truck's loop; the jeep plays it higher
    static AudioClipPtr Rotor();        // blade slap loop
    static AudioClipPtr Blast();        // a vehicle or helicopter blowing up
    static AudioClipPtr DrumBlast();    // another take of the blast, played higher and shorter by the drum
    // Pitches the models play the shared clips at.
    static constexpr float jeepEnginePitch = 1.35f;
    static constexpr float drumBlastPitch = 1.3f;
};

}  // namespace fc
