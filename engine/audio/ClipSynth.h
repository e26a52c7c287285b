#pragma once

#include "engine/audio/AudioClip.h"

#include <cstdint>

namespace fc {

enum class GunKind { Rifle, Pistol, Heavy };
enum class ImpactSurface { Default, Sand, Metal, Wood, Concrete, Body, Glass, Water };
enum class EngineKind { Tank, Truck };
enum class ReloadStep { MagOpen, ClipOut, ClipIn, MagClose };
enum class FootstepSurface { Dirt, Concrete };

// The game ships no sound files: every effect is generated here, mono at
// 44100 Hz, peak-normalised below 1. The same seed always gives the same
// samples; another seed gives another take of the same sound (so repeated
// shots need not be identical). Loops are built so their last sample runs on
// into their first.
class ClipSynth {
public:
    // A sharp crack, a body of filtered noise, a low thump and an outdoor tail.
    static AudioClipPtr Gunshot(GunKind kind, std::uint32_t seed);
    // The dry click of a trigger on an empty chamber.
    static AudioClipPtr GunEmpty(std::uint32_t seed);
    static AudioClipPtr Reload(ReloadStep step, std::uint32_t seed);
    // A crack, then a long low rumble of filtered noise with falling debris.
    static AudioClipPtr Explosion(std::uint32_t seed);
    // A bullet striking a surface: metal pings, wood thuds, dirt and concrete crumble.
    static AudioClipPtr Impact(ImpactSurface surface, std::uint32_t seed);
    static AudioClipPtr Footstep(FootstepSurface surface, std::uint32_t seed);

    // Seamless loops.
    static AudioClipPtr EngineLoop(EngineKind kind, std::uint32_t seed);
    static AudioClipPtr RotorLoop(std::uint32_t seed);
    // Tick-tock, one second per cycle.
    static AudioClipPtr BombTick(std::uint32_t seed);
    // Fast urgent beeps, four per second.
    static AudioClipPtr BombBeepFast(std::uint32_t seed);
    // A murmuring, cheering crowd with swells and shouts.
    static AudioClipPtr CrowdLoop(std::uint32_t seed);

    // Short interface sounds.
    static AudioClipPtr WheelTick(std::uint32_t seed);
    static AudioClipPtr UiClick(std::uint32_t seed);
    // A rising arpeggio of coin-like bells.
    static AudioClipPtr RewardJingle(std::uint32_t seed);

    // The campaign's road.
    // One sweep of a wiper blade across wet glass: a rubbery swish that slows.
    static AudioClipPtr WiperSwish(std::uint32_t seed);
    // Rain on a cab roof, seamless: a wash of hiss with drops ticking.
    static AudioClipPtr RainLoop(std::uint32_t seed);
    // An air-raid siren's wail, up and down in 4 s, seamless.
    static AudioClipPtr Siren(std::uint32_t seed);
    // Jets passing overhead: a roar that swells and falls in pitch as it goes.
    static AudioClipPtr JetsFlyover(std::uint32_t seed);
    // Radio chatter, 3 s: a squelch, bursts of voice-like buzz through a narrow
    // band (words without words), hiss between them, a closing squelch.
    static AudioClipPtr RadioChatter(std::uint32_t seed);
    // A gate's wing let go: the latch's clank, then the hinge's creak dying away.
    static AudioClipPtr GateSwing(std::uint32_t seed);
    // The toll paid: a till's bell and coins dropping.
    static AudioClipPtr TollTill(std::uint32_t seed);
    // A truck's air brake let off: a sharp hiss that softens as the pressure drops.
    static AudioClipPtr AirBrake(std::uint32_t seed);
    // The keypad's two falling beeps (clear) and its rising pair (enter).
    static AudioClipPtr KeypadClear(std::uint32_t seed);
    static AudioClipPtr KeypadSubmit(std::uint32_t seed);
    // A camera's shutter: the blades' click and the mirror's clack.
    static AudioClipPtr CameraShutter(std::uint32_t seed);

    // Voices. A man's short effort grunt ("hngh"); the seed picks the voice.
    static AudioClipPtr Grunt(std::uint32_t seed);
};

}  // namespace fc
