#include "engine/audio/MusicSynth.h"

#include "engine/audio/SynthKit.h"

#include <array>
#include <cmath>
#include <span>
#include <string>
#include <vector>

namespace fc {

using namespace synth;

namespace {

// A stereo loop being written. Every note is added modulo the loop length, so
// what rings past the end sounds again from the start.
class LoopCanvas {
public:
    LoopCanvas(int bpm, int beats, std::uint32_t seed, const std::atomic<bool>* cancel)
        : beatFrames(sampleRate * 60 / bpm),
          frames(beatFrames * beats),
          left(frames),
          right(frames),
          noise(seed),
          cancel(cancel) {}

    const int beatFrames;
    const int frames;
    std::vector<float> left;
    std::vector<float> right;
    Noise noise;
    const std::atomic<bool>* cancel;

    bool Cancelled() const { return cancel && cancel->load(std::memory_order_relaxed); }
    long long At(float beat) const { return std::llround(beat * beatFrames); }
    float BeatSeconds(float beats) const { return beats * beatFrames / static_cast<float>(sampleRate); }

    void Add(long long frame, float value, float pan) {
        // Constant-power pan: moving a part sideways does not make it louder.
        const float angle = (pan + 1.0f) * 0.25f * 3.14159265f;
        AddWrapped(left, frame, value * std::cos(angle));
        AddWrapped(right, frame, value * std::sin(angle));
    }

    // A pitched note: linear attack, held for `beats`, then an exponential release.
    // `brightness` > 0 runs the tone through a low-pass that opens with the
    // envelope, as brass does when blown harder.
    void Note(const Wavetable& wave, float beat, float beats, float midi, float gain, float pan, float attack,
              float release, float brightness = 0.0f, float detuneCents = 0.0f) {
        if (Cancelled()) return;
        const float hz = MidiToHz(midi) * std::exp2(detuneCents / 1200.0f);
        const float hold = BeatSeconds(beats);
        const long long start = At(beat) + noise.Range(0, 80);  // a player is never exactly on the grid
        const float velocity = gain * noise.Range(0.9f, 1.0f);
        const int length = Frames(hold + release * 6.0f);
        LowPass tone;
        double phase = noise.Range(0.0f, 1.0f);
        for (int i = 0; i < length; ++i) {
            const float t = Seconds(i);
            const float env = t < hold ? Rise(t, attack) : Rise(hold, attack) * Decay(t - hold, release);
            phase += hz / sampleRate;
            float v = wave.At(phase);
            if (brightness > 0.0f) {
                // The filter follows the envelope; every 16 samples is smooth enough.
                if (i % 16 == 0) tone.SetCutoff(hz * (1.0f + brightness * env));
                v = tone.Process(v);
            }
            Add(start + i, velocity * env * v, pan);
        }
    }

    void Kick(float beat, float gain) {
        if (Cancelled()) return;
        const long long start = At(beat);
        double phase = 0.0;
        for (int i = 0; i < Frames(0.5f); ++i) {
            const float t = Seconds(i);
            phase += (45.0f + 75.0f * Decay(t, 0.03f)) / sampleRate;
            Add(start + i, gain * Rise(t, 0.001f) * Decay(t, 0.18f) * std::sin(twoPi * static_cast<float>(phase)),
                0.0f);
        }
    }

    // A field drum: a noisy crack with the snares' rattle and a short tone.
    void Snare(float beat, float gain, float pan = 0.0f) {
        if (Cancelled()) return;
        const long long start = At(beat) + noise.Range(0, 60);
        HighPass crack;
        crack.SetCutoff(900.0f);
        BandPass rattle;
        rattle.Set(4200.0f, 1.0f);
        const float g = gain * noise.Range(0.85f, 1.0f);
        for (int i = 0; i < Frames(0.35f); ++i) {
            const float t = Seconds(i);
            const float n = noise.Next();
            const float v = 0.8f * crack.Process(n) * Decay(t, 0.07f) + 0.6f * rattle.Process(n) * Decay(t, 0.1f) +
                            0.5f * std::sin(twoPi * 185.0f * t) * Decay(t, 0.04f);
            Add(start + i, g * Rise(t, 0.0008f) * v, pan);
        }
    }

    void Hat(float beat, float gain, float pan) {
        if (Cancelled()) return;
        const long long start = At(beat);
        HighPass air;
        air.SetCutoff(7000.0f);
        for (int i = 0; i < Frames(0.08f); ++i) {
            const float t = Seconds(i);
            Add(start + i, gain * Decay(t, 0.012f) * air.Process(noise.Next()), pan);
        }
    }

    // A tuned low drum: the march's heartbeat.
    void Timpani(float beat, float midi, float gain) {
        if (Cancelled()) return;
        const long long start = At(beat);
        const float hz = MidiToHz(midi);
        double phase = 0.0;
        LowPass felt;
        felt.SetCutoff(300.0f);
        for (int i = 0; i < Frames(2.0f); ++i) {
            const float t = Seconds(i);
            phase += hz * (1.0f + 0.08f * Decay(t, 0.05f)) / sampleRate;
            const float skin = felt.Process(noise.Next()) * Decay(t, 0.03f) * 2.0f;
            Add(start + i, gain * Rise(t, 0.002f) * Decay(t, 0.45f) * (std::sin(twoPi * static_cast<float>(phase)) + skin),
                0.0f);
        }
    }

    AudioClipPtr Finish(std::string name) {
        if (Cancelled()) return nullptr;
        std::vector<float> interleaved(static_cast<std::size_t>(frames) * 2);
        for (int i = 0; i < frames; ++i) {
            // Gentle saturation glues the parts together and tames peaks.
            interleaved[2 * i] = std::tanh(left[i]);
            interleaved[2 * i + 1] = std::tanh(right[i]);
        }
        Normalize(interleaved, 0.8f);
        return AudioClip::Create(std::move(name), std::move(interleaved), 2);
    }
};

// Never freed: a background build may still read them while the process exits.
const Wavetable& PadWave() {
    static const Wavetable& wave = *new Wavetable(8, [](int k) { return 1.0f / std::pow(static_cast<float>(k), 1.5f); });
    return wave;
}
const Wavetable& SawWave() {
    static const Wavetable& wave = *new Wavetable(14, [](int k) { return 1.0f / static_cast<float>(k); });
    return wave;
}
const Wavetable& BassWave() {
    static const Wavetable& wave =
        *new Wavetable(9, [](int k) { return k % 2 == 1 ? 1.0f / static_cast<float>(k) : 0.15f / k; });
    return wave;
}

void Pad(LoopCanvas& c, float beat, float beats, std::span<const float> chord, float gain) {
    for (const float note : chord) {
        // Two slightly detuned voices, one each side: a wide, slowly beating pad.
        c.Note(PadWave(), beat, beats, note, gain, -0.5f, 0.4f, 0.6f, 0.0f, -6.0f);
        c.Note(PadWave(), beat, beats, note, gain, 0.5f, 0.4f, 0.6f, 0.0f, 6.0f);
    }
}

}  // namespace

AudioClipPtr MusicSynth::MenuLoop(std::uint32_t seed, const std::atomic<bool>* cancel) {
    LoopCanvas c(90, 16, seed, cancel);
    struct Bar {
        std::array<float, 4> chord;
        float bass;
    };
    const Bar bars[] = {
        {{{50, 57, 62, 65}}, 38},  // D minor
        {{{46, 53, 58, 62}}, 34},  // B flat
        {{{43, 55, 58, 62}}, 31},  // G minor
        {{{45, 52, 57, 61}}, 33},  // A major, leading back to D
    };
    for (int bar = 0; bar < 4; ++bar) {
        const float b = bar * 4.0f;
        Pad(c, b, 3.8f, bars[bar].chord, 0.06f);
        c.Note(BassWave(), b, 1.6f, bars[bar].bass + 12.0f, 0.22f, 0.0f, 0.01f, 0.25f);
        c.Note(BassWave(), b + 2.0f, 1.6f, bars[bar].bass + 12.0f, 0.18f, 0.0f, 0.01f, 0.25f);
        c.Timpani(b, bars[bar].bass + 12.0f, 0.35f);
        // The march cadence in sixteenths: accent, pick-ups, accent.
        for (const float s : {0.0f, 0.75f, 1.0f, 1.5f, 2.0f, 2.75f, 3.0f, 3.5f}) {
            const bool accent = s == 1.0f || s == 3.0f;
            c.Snare(b + s, accent ? 0.3f : 0.12f, 0.15f);
        }
    }
    // A roll into the top of the loop: thirty-second notes, swelling.
    for (int k = 0; k < 8; ++k) c.Snare(15.0f + k * 0.125f, 0.06f + 0.025f * k, 0.15f);
    // The horn line (beat, length, note).
    const float horn[][3] = {{0, 2, 62}, {2, 1, 65}, {3, 1, 69}, {4, 2, 70}, {6, 1, 69},  {7, 1, 65},
                             {8, 2, 67}, {10, 1, 65}, {11, 1, 64}, {12, 2, 64}, {14, 2, 61}};
    for (const auto& n : horn) c.Note(SawWave(), n[0], n[1] * 0.92f, n[2], 0.12f, -0.2f, 0.06f, 0.25f, 5.0f);
    return c.Finish("music_menu");
}

AudioClipPtr MusicSynth::BattleLoop(std::uint32_t seed, const std::atomic<bool>* cancel) {
    LoopCanvas c(140, 32, seed, cancel);
    struct Bar {
        std::array<float, 3> stab;
        float root;
    };
    const Bar bars[] = {
        {{{64, 67, 71}}, 40}, {{{64, 67, 71}}, 40}, {{{60, 64, 67}}, 36}, {{{62, 66, 69}}, 38},  // Em Em C D
        {{{64, 67, 71}}, 40}, {{{64, 67, 71}}, 40}, {{{60, 64, 67}}, 36}, {{{59, 63, 66}}, 35},  // Em Em C B
    };
    for (int bar = 0; bar < 8; ++bar) {
        const float b = bar * 4.0f;
        const Bar& chord = bars[bar];
        // Galloping eighths with the octave on the off-beats of 2 and 4.
        for (int e = 0; e < 8; ++e) {
            const float octave = (e == 3 || e == 7) ? 12.0f : 0.0f;
            c.Note(BassWave(), b + e * 0.5f, 0.35f, chord.root + octave, 0.28f, 0.0f, 0.005f, 0.06f);
        }
        for (const float note : chord.stab) {
            c.Note(SawWave(), b, 0.35f, note, 0.09f, -0.35f, 0.01f, 0.12f, 6.0f);
            c.Note(SawWave(), b + 2.5f, 0.2f, note, 0.06f, 0.35f, 0.01f, 0.1f, 6.0f);
        }
        const std::array<float, 2> low = {chord.stab[0] - 12.0f, chord.stab[1] - 12.0f};
        Pad(c, b, 3.9f, low, 0.035f);
        c.Kick(b, 0.9f);
        c.Kick(b + 2.0f, 0.85f);
        if (bar % 2 == 1) c.Kick(b + 2.5f, 0.6f);
        c.Snare(b + 1.0f, 0.45f);
        c.Snare(b + 3.0f, 0.45f);
        for (int e = 0; e < 8; ++e) c.Hat(b + e * 0.5f, e % 2 == 1 ? 0.16f : 0.09f, 0.4f);
    }
    for (int k = 0; k < 4; ++k) c.Snare(31.0f + k * 0.25f, 0.2f + 0.06f * k);  // fill into the loop's top
    // The lead enters in the second half (beat, length, note), in eighths.
    const float lead[][3] = {{16, 1, 76},  {17, 1, 71},  {18, 0.5f, 76}, {18.5f, 0.5f, 78}, {19, 1, 79},
                             {20, 1, 78},  {21, 1, 76},  {22, 1, 74},    {23, 1, 71},       {24, 1.5f, 72},
                             {25.5f, 0.5f, 76}, {26, 2, 79}, {28, 2, 78}, {30, 2, 75}};
    for (const auto& n : lead) c.Note(SawWave(), n[0], n[1] * 0.9f, n[2], 0.1f, 0.1f, 0.02f, 0.15f, 4.0f);
    return c.Finish("music_battle");
}

AudioClipPtr MusicSynth::DriveLoop(std::uint32_t seed, const std::atomic<bool>* cancel) {
    LoopCanvas c(112, 32, seed, cancel);
    struct Bar {
        std::array<float, 3> chord;
        float root;
    };
    const Bar bars[] = {
        {{{67, 71, 74}}, 43}, {{{72, 76, 79}}, 48}, {{{64, 67, 71}}, 40}, {{{62, 66, 69}}, 38},  // G C Em D
        {{{67, 71, 74}}, 43}, {{{72, 76, 79}}, 48}, {{{62, 66, 69}}, 38}, {{{67, 71, 74}}, 43},  // G C D G
    };
    for (int bar = 0; bar < 8; ++bar) {
        const float b = bar * 4.0f;
        const Bar& chord = bars[bar];
        // Walking bass on the beats, the fifth on 2 and 4.
        for (int beat = 0; beat < 4; ++beat) {
            const float note = chord.root + (beat % 2 == 1 ? 7.0f : 0.0f);
            c.Note(BassWave(), b + beat, 0.7f, note, 0.24f, 0.0f, 0.005f, 0.12f);
        }
        // Off-beat guitar-like chops, one each side.
        for (int beat = 0; beat < 4; ++beat) {
            for (const float note : chord.chord) {
                c.Note(SawWave(), b + beat + 0.5f, 0.18f, note - 12.0f, 0.035f, beat % 2 ? 0.45f : -0.45f, 0.004f, 0.06f, 3.0f);
            }
        }
        Pad(c, b, 3.9f, chord.chord, 0.025f);
        c.Kick(b, 0.7f);
        c.Kick(b + 2.0f, 0.6f);
        c.Snare(b + 1.0f, 0.22f, -0.1f);
        c.Snare(b + 3.0f, 0.22f, -0.1f);
        // A shuffle on the hats: long-short.
        for (int beat = 0; beat < 4; ++beat) {
            c.Hat(b + beat, 0.09f, 0.3f);
            c.Hat(b + beat + 0.66f, 0.06f, 0.3f);
        }
    }
    // The whistled tune (beat, length, note), in the first and second halves.
    const float tune[][3] = {{0, 1, 79},   {1, 0.5f, 81}, {1.5f, 0.5f, 83}, {2, 2, 86},   {4, 1, 84},   {5, 1, 83},
                             {6, 2, 79},   {8, 1, 76},    {9, 1, 79},       {10, 2, 83},  {12, 1.5f, 81}, {13.5f, 0.5f, 79},
                             {14, 2, 78},  {16, 1, 79},   {17, 0.5f, 81},   {17.5f, 0.5f, 83}, {18, 2, 86}, {20, 1, 88},
                             {21, 1, 86},  {22, 2, 84},   {24, 1, 81},      {25, 1, 83},  {26, 2, 86},  {28, 4, 79}};
    const Wavetable& whistle = PadWave();
    for (const auto& n : tune) c.Note(whistle, n[0], n[1] * 0.9f, n[2], 0.1f, 0.15f, 0.03f, 0.2f);
    return c.Finish("music_drive");
}

AudioClipPtr MusicSynth::FightLoop(std::uint32_t seed, const std::atomic<bool>* cancel) {
    LoopCanvas c(150, 32, seed, cancel);
    const float roots[] = {36, 36, 44, 43, 36, 36, 41, 43};  // Cm Cm Ab G Cm Cm Fm G
    const std::array<float, 3> chords[] = {{{60, 63, 67}}, {{60, 63, 67}}, {{56, 60, 63}}, {{55, 59, 62}},
                                           {{60, 63, 67}}, {{60, 63, 67}}, {{53, 56, 60}}, {{55, 59, 62}}};
    for (int bar = 0; bar < 8; ++bar) {
        const float b = bar * 4.0f;
        // Sixteenth-note pulse in the bass, accented on each beat.
        for (int s = 0; s < 16; ++s) {
            c.Note(BassWave(), b + s * 0.25f, 0.16f, roots[bar] + (s % 8 == 6 ? 12.0f : 0.0f), s % 4 == 0 ? 0.26f : 0.15f,
                   0.0f, 0.003f, 0.04f);
        }
        // Low brass holds the chord, swelling.
        for (const float note : chords[bar]) c.Note(SawWave(), b, 3.6f, note - 12.0f, 0.05f, 0.0f, 0.4f, 0.3f, 2.5f);
        c.Kick(b, 0.9f);
        c.Kick(b + 1.5f, 0.6f);
        c.Kick(b + 2.0f, 0.85f);
        c.Snare(b + 1.0f, 0.4f);
        c.Snare(b + 3.0f, 0.4f);
        if (bar % 2 == 1) {
            for (int k = 0; k < 4; ++k) c.Timpani(b + 3.0f + k * 0.25f, roots[bar] + 12.0f - k * 2.0f, 0.25f);
        }
        for (int e = 0; e < 8; ++e) c.Hat(b + e * 0.5f, 0.08f, -0.35f);
    }
    // A stabbing high line in the second half.
    for (int k = 0; k < 8; ++k) {
        const float b = 16.0f + k * 2.0f;
        c.Note(SawWave(), b, 0.4f, 75.0f - (k % 4 == 3 ? 2.0f : 0.0f), 0.08f, 0.3f, 0.01f, 0.1f, 5.0f);
        c.Note(SawWave(), b + 0.75f, 0.4f, 74.0f, 0.06f, 0.3f, 0.01f, 0.1f, 5.0f);
    }
    return c.Finish("music_fight");
}

AudioClipPtr MusicSynth::BankLoop(std::uint32_t seed, const std::atomic<bool>* cancel) {
    LoopCanvas c(76, 16, seed, cancel);
    const std::array<float, 3> chords[] = {{{57, 60, 64}}, {{53, 57, 60}}, {{57, 60, 64}}, {{52, 56, 59}}};  // Am F Am E
    const float roots[] = {33, 29, 33, 28};
    for (int bar = 0; bar < 4; ++bar) {
        const float b = bar * 4.0f;
        Pad(c, b, 3.9f, chords[bar], 0.05f);
        // A heartbeat in the low strings.
        c.Note(BassWave(), b, 0.3f, roots[bar] + 12.0f, 0.25f, 0.0f, 0.01f, 0.2f);
        c.Note(BassWave(), b + 0.5f, 0.3f, roots[bar] + 12.0f, 0.16f, 0.0f, 0.01f, 0.2f);
        c.Note(BassWave(), b + 2.0f, 0.3f, roots[bar] + 12.0f, 0.25f, 0.0f, 0.01f, 0.2f);
        c.Note(BassWave(), b + 2.5f, 0.3f, roots[bar] + 12.0f, 0.16f, 0.0f, 0.01f, 0.2f);
        // The clock on the wall.
        for (int e = 0; e < 8; ++e) c.Hat(b + e * 0.5f, e % 2 ? 0.05f : 0.09f, 0.5f);
    }
    // A high note held over everything, a half step of unease in the last bar.
    c.Note(PadWave(), 0.0f, 11.5f, 76.0f, 0.035f, -0.3f, 2.0f, 1.0f, 0.0f, 4.0f);
    c.Note(PadWave(), 12.0f, 3.5f, 77.0f, 0.035f, -0.3f, 1.0f, 1.0f, 0.0f, 4.0f);
    return c.Finish("music_bank");
}

}  // namespace fc
