/*
 * Turns raw sample buffers into clips that do not change afterwards. Both factory methods check
 * the layout before they reach the private constructor, which divides by the channel count
 * unchecked. Create also repairs its float samples in place, while CreateFromInt16 needs no such
 * pass because its scaling already lands in range.
 */
#include "engine/audio/AudioClip.h"

#include "engine/platform/Log.h"

#include <algorithm>
#include <cmath>

namespace fc {

namespace {

bool ValidLayout(const std::string& name, std::size_t sampleCount, int channels, int frequency) {
    if (channels != 1 && channels != 2) {
        Log::Error("AudioClip '" + name + "': channels must be 1 or 2, got " + std::to_string(channels));
        return false;
    }
    if (frequency <= 0) {
        Log::Error("AudioClip '" + name + "': frequency must be positive, got " + std::to_string(frequency));
        return false;
    }
    // The channel test above has to come first, or this modulo could divide by zero. Seven stereo
    // samples are refused because 7 % 2 leaves half a frame.
    if (sampleCount == 0 || sampleCount % static_cast<std::size_t>(channels) != 0) {
        Log::Error("AudioClip '" + name + "': " + std::to_string(sampleCount) +
                   " samples is not a whole, non-zero number of frames");
        return false;
    }
    return true;
}

}  // namespace

// The frame count reads the member, since the parameter has been moved from by then. This depends
// on sampleData being declared before frameCount.
AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels, int frequency)
    : clipName(std::move(name)),
      sampleData(std::move(samples)),
      channelCount(channels),
      sampleRate(frequency),
      frameCount(static_cast<int>(sampleData.size() / static_cast<std::size_t>(channels))) {}

AudioClipPtr AudioClip::Create(std::string name, std::vector<float> samples, int channels, int frequency) {
    if (!ValidLayout(name, samples.size(), channels, frequency)) return nullptr;
    int repaired = 0;
    for (float& s : samples) {
        // NaN would pass both range comparisons below unnoticed, so this test catches it.
        // Infinities also become 0 here instead of being clamped to full scale.
        if (!std::isfinite(s)) {
            s = 0.0f;
            ++repaired;
        } else if (s > 1.0f || s < -1.0f) {
            s = std::clamp(s, -1.0f, 1.0f);
            ++repaired;
        }
    }
    if (repaired > 0) {
        Log::Warning("AudioClip '" + name + "': " + std::to_string(repaired) +
                     " samples were out of range or not finite and were clamped");
    }
    return AudioClipPtr(new AudioClip(std::move(name), std::move(samples), channels, frequency));
}

AudioClipPtr AudioClip::CreateFromInt16(std::string name, std::span<const std::int16_t> samples, int channels,
                                        int frequency) {
    if (!ValidLayout(name, samples.size(), channels, frequency)) return nullptr;
    std::vector<float> converted(samples.size());
    // 32768 maps the full int16 range into -1..1 (32767 reads just under 1).
    std::transform(samples.begin(), samples.end(), converted.begin(),
                   [](std::int16_t s) { return static_cast<float>(s) / 32768.0f; });
    return AudioClipPtr(new AudioClip(std::move(name), std::move(converted), channels, frequency));
}

float AudioClip::Sample(int frame, int channel) const {
    if (frame < 0 || frame >= frameCount || channel < 0 || channel >= channelCount) return 0.0f;
    // Channels are interleaved: frame 3, channel 1 of a stereo clip is at 3 * 2 + 1 = 7.
    return sampleData[static_cast<std::size_t>(frame) * channelCount + channel];
}

float AudioClip::Peak() const {
    float peak = 0.0f;
    for (float s : sampleData) peak = std::max(peak, std::fabs(s));
    return peak;
}

}  // namespace fc
