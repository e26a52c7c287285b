#pragma once

#include "engine/platform/RandomGenerator.h"

#include <cmath>
#include <cstdint>
#include <vector>

// The few building blocks the procedural clips are made of. Everything here
// runs once per clip at build time, never on the audio thread.
namespace fc::synth {

inline constexpr int sampleRate = 44100;
inline constexpr float twoPi = 6.28318530717958647692f;

inline int Frames(float seconds) { return static_cast<int>(std::lround(seconds * sampleRate)); }
inline float Seconds(int frame) { return static_cast<float>(frame) / sampleRate; }
inline float MidiToHz(float note) { return 440.0f * std::exp2((note - 69.0f) / 12.0f); }

// exp(-t / tau): the natural decay of struck and plucked things.
inline float Decay(float t, float tau) { return t < 0.0f ? 0.0f : std::exp(-t / tau); }
// A linear fade-in over `rise` seconds, so a sound never starts with a jump.
inline float Rise(float t, float rise) { return t <= 0.0f ? 0.0f : (t >= rise ? 1.0f : t / rise); }

// White noise in -1..1 from the house generator, so a seed replays exactly.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : rng(seed) {}
    float Next() { return rng.value() * 2.0f - 1.0f; }
    float Range(float lo, float hi) { return rng.Range(lo, hi); }
    int Range(int lo, int hiExclusive) { return rng.Range(lo, hiExclusive); }

private:
    RandomGenerator rng;
};

struct LowPass {
    float a = 1.0f;
    float y = 0.0f;
    void SetCutoff(float hz) { a = 1.0f - std::exp(-twoPi * hz / sampleRate); }
    float Process(float x) { return y += a * (x - y); }
};

struct HighPass {
    LowPass low;
    void SetCutoff(float hz) { low.SetCutoff(hz); }
    float Process(float x) { return x - low.Process(x); }
};

// Band-pass biquad with 0 dB gain at the centre: resonances of wood, metal, grit.
struct BandPass {
    float b0 = 0, b2 = 0, a1 = 0, a2 = 0;
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    void Set(float hz, float q) {
        const float w0 = twoPi * hz / sampleRate;
        const float alpha = std::sin(w0) / (2.0f * q);
        const float a0 = 1.0f + alpha;
        b0 = alpha / a0;
        b2 = -alpha / a0;
        a1 = -2.0f * std::cos(w0) / a0;
        a2 = (1.0f - alpha) / a0;
    }
    float Process(float x) {
        const float y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// One band-limited cycle (the first `harmonics` partials at amplitude
// weight(k)), read with linear interpolation: cheap tones for the music.
class Wavetable {
public:
    template <typename Weight>
    Wavetable(int harmonics, Weight weight) : table(size + 1) {
        for (int i = 0; i < size; ++i) {
            const float phase = twoPi * i / size;
            float v = 0.0f;
            for (int k = 1; k <= harmonics; ++k) v += weight(k) * std::sin(phase * k);
            table[i] = v;
        }
        table[size] = table[0];
    }
    // phase in cycles; any value.
    float At(double phase) const {
        const double f = (phase - std::floor(phase)) * size;
        const int i = static_cast<int>(f);
        const float frac = static_cast<float>(f - i);
        return table[i] + (table[i + 1] - table[i]) * frac;
    }

private:
    static constexpr int size = 2048;
    std::vector<float> table;
};

// Adds into a loop buffer at index modulo its length: a note that rings past
// the end continues at the start, which is what makes a loop seamless.
inline void AddWrapped(std::vector<float>& buffer, long long index, float value) {
    const long long n = static_cast<long long>(buffer.size());
    long long i = index % n;
    if (i < 0) i += n;
    buffer[static_cast<std::size_t>(i)] += value;
}

// Scales to the given peak (silence stays silence).
inline void Normalize(std::vector<float>& samples, float peak) {
    float max = 0.0f;
    for (float s : samples) max = std::fmax(max, std::fabs(s));
    if (max <= 1e-9f) return;
    const float k = peak / max;
    for (float& s : samples) s *= k;
}

}  // namespace fc::synth
