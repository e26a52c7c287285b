#pragma once

#include "engine/audio/AudioClip.h"

#include <cstdint>

namespace fc {

// The two music loops, stereo at 44100 Hz: simple chord progressions over a
// beat, built so that the loop's end runs on into its start. The seed varies
// the small humanising details (timing, velocity), not the tune.
class MusicSynth {
public:
    // Slow, sombre march in D minor: pads, a horn line, timpani and a snare cadence.
    static AudioClipPtr MenuLoop(std::uint32_t seed);
    // Driving E minor: eighth-note bass, kick and snare, brass stabs and a lead line.
    static AudioClipPtr BattleLoop(std::uint32_t seed);
};

}  // namespace fc
