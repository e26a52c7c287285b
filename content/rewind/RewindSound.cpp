#include "content/rewind/RewindSound.h"

#include "engine/audio/SynthKit.h"

#include <cmath>
#include <vector>

namespace fc {

namespace {

// Every rate is a whole number of cycles per loop, so the end meets the start.
constexpr float loopSeconds = 1.0f;
constexpr float whirrHz = 620.0f;
constexpr float warbleHz = 8.0f;
constexpr float warbleDepthHz = 180.0f;
constexpr float pulseHz = 4.0f;

AudioClipPtr Synthesise() {
    using namespace synth;
    const int frames = Frames(loopSeconds);
    std::vector<float> samples(static_cast<std::size_t>(frames));
    Noise noise(0x5eed);
    std::vector<float> grit(samples.size());
    for (float& g : grit) g = noise.Next();
    // The filter runs around the loop twice so its state at the first sample
    // is the one after the last.
    BandPass whoosh;
    whoosh.Set(1800.0f, 0.9f);
    for (float g : grit) whoosh.Process(g);
    double phase = 0.0;
    for (int i = 0; i < frames; ++i) {
        const float t = Seconds(i);
        const float hz = whirrHz + warbleDepthHz * std::sin(twoPi * warbleHz * t);
        phase += twoPi * hz / sampleRate;
        const float p = static_cast<float>(phase);
        const float whirr = std::sin(p) + 0.45f * std::sin(2.0f * p) + 0.2f * std::sin(3.0f * p);
        const float pulse = 0.65f + 0.35f * std::sin(twoPi * pulseHz * t);
        samples[static_cast<std::size_t>(i)] =
            0.32f * whirr * pulse + 0.9f * whoosh.Process(grit[static_cast<std::size_t>(i)]) * (1.3f - pulse);
    }
    Normalize(samples, 0.6f);
    return AudioClip::Create("rewind_whirr", std::move(samples));
}

}  // namespace

AudioClipPtr RewindSoundClip() {
    static const AudioClipPtr clip = Synthesise();
    return clip;
}

}  // namespace fc
