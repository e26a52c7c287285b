#pragma once

#include "engine/audio/AudioClip.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

namespace fc {

// What the mixer needs to play one voice; the audio system works these out
// from the source, the listener and the clip each frame.
struct MixerVoiceParams {
    float gainLeft = 1.0f;   // volume x attenuation x pan, per output channel
    float gainRight = 1.0f;
    float pitch = 1.0f;      // playback rate; <= 0 holds the voice still
    bool loop = false;
    bool paused = false;
};

// 0 is never a live voice.
using MixerVoiceId = std::uint32_t;

// Our software mixer: sums voices into interleaved stereo float, with linear
// resampling for pitch and clip rate, smoothed gain changes, a master volume
// and a soft clipper so that many loud voices never exceed full scale.
//
// Threads: the main thread starts, changes and stops voices; the device's
// thread calls Mix. Both take one short lock; Mix allocates nothing and never
// frees a clip (voices keep their clip alive, and only the main thread drops
// the last reference, in Start or ReleaseFinished). Tests call Mix directly.
class Mixer {
public:
    static constexpr int channels = 2;
    // More slots than the audio system's voice limit, so a voice that is
    // still fading out never blocks a new one.
    static constexpr int voiceSlots = 96;
    // Gain changes glide over about this long; a step would click.
    static constexpr float gainGlideSeconds = 0.005f;

    explicit Mixer(int outputRate = AudioClip::defaultFrequency);
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    int outputRate() const { return rate; }

    // Starts `clip` at `startSeconds` into it with the gains at once (no fade
    // in, so the attack of a shot stays sharp). 0 when the clip is null or
    // every slot is busy (logged).
    MixerVoiceId Start(AudioClipPtr clip, const MixerVoiceParams& params, double startSeconds = 0.0);
    // Unknown or finished ids are ignored.
    void Set(MixerVoiceId id, const MixerVoiceParams& params);
    void Seek(MixerVoiceId id, double seconds);
    // Fades the voice out over the glide time, then frees it.
    void Stop(MixerVoiceId id);
    void StopAll();
    // Started and not yet ended (by Stop, or by reaching the end of a clip that does not loop).
    bool IsActive(MixerVoiceId id) const;
    int activeVoiceCount() const;
    // Drops the clips of ended voices (main thread; keeps frees off the audio thread).
    void ReleaseFinished();

    // 0..1 (clamped), glided like voice gains.
    void SetMasterVolume(float volume);
    // While paused, Mix writes silence and no voice advances.
    void SetPaused(bool paused);

    // Writes `frames` stereo frames (2 * frames floats) to `out`.
    void Mix(float* out, int frames);
    // Frames written by Mix since construction (lets a test see a device pulling).
    std::uint64_t framesMixed() const { return mixedFrames.load(std::memory_order_relaxed); }

    // The clipper: identity below 0.8, then a tanh knee that approaches 1 but never reaches it.
    static float SoftClip(float x);

private:
    enum class State : std::uint8_t { Free, Playing, Stopping, Ended };
    struct Voice {
        AudioClipPtr clip;
        MixerVoiceParams params;
        double position = 0.0;  // in clip frames
        float gainLeft = 0.0f;  // current (gliding) gains
        float gainRight = 0.0f;
        std::uint32_t generation = 0;
        State state = State::Free;
    };

    Voice* Find(MixerVoiceId id);
    const Voice* Find(MixerVoiceId id) const;
    // Returns false when the voice ended inside this block.
    bool MixVoice(Voice& voice, float* out, int frames);

    int rate;
    float glide;  // per-frame one-pole coefficient for gains
    mutable std::mutex mutex;
    std::array<Voice, voiceSlots> voices;
    float masterTarget = 1.0f;
    float master = 1.0f;
    bool paused = false;
    std::atomic<std::uint64_t> mixedFrames{0};
};

}  // namespace fc
