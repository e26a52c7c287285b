#pragma once

#include "engine/audio/AudioClip.h"

#include <atomic>
#include <cstdint>

namespace fc {

// The music loops, stereo at 44100 Hz: simple chord progressions over a
// beat, built so that the loop's end runs on into its start. The seed varies
// the small humanising details (timing, velocity), not the tune. A loop takes
// tens of milliseconds to write, so the library builds them off the main
// thread; `cancel` (may be null), once set, skips the notes not yet written
// (the result is then incomplete and meant to be thrown away).
class MusicSynth {
public:
    // Slow, sombre march in D minor: pads, a horn line, timpani and a snare cadence.
    static AudioClipPtr MenuLoop(std::uint32_t seed, const std::atomic<bool>* cancel = nullptr);
    // Driving E minor: eighth-note bass, kick and snare, brass stabs and a lead line.
    static AudioClipPtr BattleLoop(std::uint32_t seed, const std::atomic<bool>* cancel = nullptr);
    // The campaign's road: a bright G major shuffle at 112 bpm with a whistled tune.
    static AudioClipPtr DriveLoop(std::uint32_t seed, const std::atomic<bool>* cancel = nullptr);
    // The campaign's fights on foot: C minor at 150 bpm, pounding toms and low brass.
    static AudioClipPtr FightLoop(std::uint32_t seed, const std::atomic<bool>* cancel = nullptr);
    // The bank: a slow, tense A minor pulse at 76 bpm, a ticking hat and a high held note.
    static AudioClipPtr BankLoop(std::uint32_t seed, const std::atomic<bool>* cancel = nullptr);
};

}  // namespace fc
