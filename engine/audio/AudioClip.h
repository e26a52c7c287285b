#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace fc {

class AudioClip;
// Clips are shared: a source, a one-shot voice and the library may all hold
// the same clip; it is freed when the last of them lets go.
using AudioClipPtr = std::shared_ptr<const AudioClip>;

// A sound in memory: mono or stereo, interleaved float samples in -1..1.
// Immutable after creation, so the audio thread can read it without a lock
// while the main thread keeps it alive.
class AudioClip {
public:
    static constexpr int defaultFrequency = 44100;

    // Bad arguments (no samples, channels other than 1 or 2, a sample count
    // that is not a whole number of frames, frequency <= 0) are logged and
    // give null. Non-finite samples become 0 and the rest are clamped to -1..1.
    static AudioClipPtr Create(std::string name, std::vector<float> samples, int channels = 1,
                               int frequency = defaultFrequency);
    // 16-bit samples are converted to float once, here.
    static AudioClipPtr CreateFromInt16(std::string name, std::span<const std::int16_t> samples,
                                        int channels = 1, int frequency = defaultFrequency);

    const std::string& name() const { return clipName; }
    int channels() const { return channelCount; }
    int frequency() const { return sampleRate; }
    // Frames (one sample per channel each).
    int samples() const { return frameCount; }
    // Seconds.
    float length() const { return static_cast<float>(frameCount) / static_cast<float>(sampleRate); }
    std::span<const float> data() const { return sampleData; }
    // One channel of one frame; out-of-range indices read 0.
    float Sample(int frame, int channel = 0) const;
    // Largest absolute sample.
    float Peak() const;

private:
    AudioClip(std::string name, std::vector<float> samples, int channels, int frequency);

    std::string clipName;
    std::vector<float> sampleData;
    int channelCount;
    int sampleRate;
    int frameCount;
};

}  // namespace fc
