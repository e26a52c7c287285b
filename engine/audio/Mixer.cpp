/*
 * Sums playing clips into one stereo block, frame by frame, and shapes the result with a gliding
 * master gain and a soft limit. Control calls only change a voice's state or targets under the
 * mutex; the next Mix turns those into sound, so a stop takes effect as a fade. A slot goes from
 * Free to Playing, perhaps to Stopping, then to Ended, and returns to Free through ReleaseFinished
 * unless Start reuses it sooner. Ids carry the slot's generation, so a handle kept after reuse no
 * longer matches.
 */
#include "engine/audio/Mixer.h"

#include "engine/platform/Log.h"

#include <algorithm>
#include <cmath>

namespace fc {

namespace {

constexpr std::uint32_t slotBits = 7;  // 96 slots fit in 7 bits
constexpr std::uint32_t slotMask = (1u << slotBits) - 1;
constexpr float silentGain = 1e-3f;  // -60 dB: the fade is over

// Slot 5 in generation 3 gives 3 * 128 + 5 = 389; Find splits it back into 5 and 3.
MixerVoiceId MakeId(int slot, std::uint32_t generation) {
    return (generation << slotBits) | static_cast<std::uint32_t>(slot);
}

}  // namespace

Mixer::Mixer(int outputRate) : rate(outputRate > 0 ? outputRate : AudioClip::defaultFrequency) {
    if (outputRate <= 0) Log::Error("Mixer: output rate must be positive; using 44100");
    // At 44100 Hz this is about 0.0045 per frame. The gap to the target shrinks by a factor of e
    // every 5 ms, so a fade from gain 1 down to silentGain takes about 35 ms.
    glide = 1.0f - std::exp(-1.0f / (gainGlideSeconds * static_cast<float>(rate)));
}

// Call with the mutex held, and drop the pointer before unlocking. The range check matters because
// seven bits can also hold 96 to 127. A match says nothing about state: an Ended voice is still
// found, so callers test for Playing.
Mixer::Voice* Mixer::Find(MixerVoiceId id) {
    const std::uint32_t slot = id & slotMask;
    if (id == 0 || slot >= voiceSlots) return nullptr;
    Voice& v = voices[slot];
    return v.generation == (id >> slotBits) ? &v : nullptr;
}

const Mixer::Voice* Mixer::Find(MixerVoiceId id) const { return const_cast<Mixer*>(this)->Find(id); }

MixerVoiceId Mixer::Start(AudioClipPtr clip, const MixerVoiceParams& params, double startSeconds) {
    if (!clip) return 0;
    std::lock_guard lock(mutex);
    // Prefer a free slot, then one whose voice has already ended, then one
    // still fading out (nobody hears the last milliseconds of a stopped voice).
    int chosen = -1;
    for (State wanted : {State::Free, State::Ended, State::Stopping}) {
        for (int i = 0; i < voiceSlots && chosen < 0; ++i) {
            if (voices[i].state == wanted) chosen = i;
        }
        if (chosen >= 0) break;
    }
    if (chosen < 0) {
        Log::Warning("Mixer: all " + std::to_string(voiceSlots) + " voices busy; '" + clip->name() + "' dropped");
        return 0;
    }
    Voice& v = voices[chosen];
    v.clip = std::move(clip);  // may free the slot's previous clip: we are on the main thread
    v.params = params;
    // Seconds become clip frames: 0.5 s into a 44100 Hz clip is 22050. The parameter was moved
    // from above, so the clip is read through the voice.
    v.position = std::clamp(startSeconds, 0.0, static_cast<double>(v.clip->length())) * v.clip->frequency();
    v.gainLeft = params.gainLeft;
    v.gainRight = params.gainRight;
    // Kept to the 25 bits that fit above the slot number. Zero is skipped on wrap, or slot 0 would
    // hand out id 0, which means no voice.
    v.generation = ((v.generation + 1) & (~0u >> slotBits));
    if (v.generation == 0) v.generation = 1;
    v.state = State::Playing;
    return MakeId(chosen, v.generation);
}

void Mixer::Set(MixerVoiceId id, const MixerVoiceParams& params) {
    std::lock_guard lock(mutex);
    // Replaces the whole set, loop and pause included. Current gains stay put and glide to the new
    // ones in MixVoice.
    if (Voice* v = Find(id); v && v->state == State::Playing) v->params = params;
}

void Mixer::Seek(MixerVoiceId id, double seconds) {
    std::lock_guard lock(mutex);
    if (Voice* v = Find(id); v && v->state == State::Playing) {
        v->position = std::clamp(seconds, 0.0, static_cast<double>(v->clip->length())) * v->clip->frequency();
    }
}

void Mixer::Stop(MixerVoiceId id) {
    std::lock_guard lock(mutex);
    if (Voice* v = Find(id); v && v->state == State::Playing) v->state = State::Stopping;
}

void Mixer::StopAll() {
    std::lock_guard lock(mutex);
    for (Voice& v : voices) {
        if (v.state == State::Playing) v.state = State::Stopping;
    }
}

bool Mixer::IsActive(MixerVoiceId id) const {
    std::lock_guard lock(mutex);
    const Voice* v = Find(id);
    return v && v->state == State::Playing;
}

int Mixer::activeVoiceCount() const {
    std::lock_guard lock(mutex);
    return static_cast<int>(std::count_if(voices.begin(), voices.end(),
                                          [](const Voice& v) { return v.state == State::Playing; }));
}

void Mixer::ReleaseFinished() {
    std::lock_guard lock(mutex);
    for (Voice& v : voices) {
        if (v.state == State::Ended) {
            v.clip.reset();
            v.state = State::Free;
        }
    }
}

void Mixer::SetMasterVolume(float volume) {
    std::lock_guard lock(mutex);
    // A NaN must not get through: master feeds back into itself and would stay NaN for good.
    masterTarget = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

void Mixer::SetPaused(bool value) {
    std::lock_guard lock(mutex);
    paused = value;
}

float Mixer::SoftClip(float x) {
    constexpr float knee = 0.8f;
    constexpr float room = 1.0f - knee;
    const float a = std::fabs(x);
    if (a <= knee) return x;
    // Slope 1 at the knee, so the bend is inaudible until it is needed.
    const float bent = knee + room * std::tanh((a - knee) / room);
    // An input of 1.0 comes out near 0.952. For large inputs tanh rounds to exactly 1, so the cap
    // keeps the result below full scale.
    return std::copysign(std::min(bent, 0.99999f), x);
}

bool Mixer::MixVoice(Voice& v, float* out, int frames) {
    const AudioClip& clip = *v.clip;
    const std::span<const float> data = clip.data();
    const int length = clip.samples();
    const bool stereo = clip.channels() == 2;
    const bool stopping = v.state == State::Stopping;
    const float targetLeft = stopping ? 0.0f : v.params.gainLeft;
    const float targetRight = stopping ? 0.0f : v.params.gainRight;
    // A 22050 Hz clip at pitch 1 into 44100 Hz output advances 0.5 frames per output frame.
    const double step =
        std::max(0.0f, v.params.pitch) * static_cast<double>(clip.frequency()) / static_cast<double>(rate);
    const bool loop = v.params.loop;

    for (int f = 0; f < frames; ++f) {
        if (v.position >= length) {
            if (!loop) return false;
            // Keeps the overshoot, so the loop stays in time: position 100.5 in a 100-frame clip
            // becomes 0.5.
            v.position = std::fmod(v.position, static_cast<double>(length));
        }
        const int i0 = static_cast<int>(v.position);
        // Past the last frame, a loop blends into its first frame and a one-shot blends towards
        // zero.
        const int i1 = i0 + 1 < length ? i0 + 1 : (loop ? 0 : -1);
        const float frac = static_cast<float>(v.position - i0);
        float left, right;
        if (stereo) {
            const float l0 = data[2 * i0], r0 = data[2 * i0 + 1];
            const float l1 = i1 >= 0 ? data[2 * i1] : 0.0f, r1 = i1 >= 0 ? data[2 * i1 + 1] : 0.0f;
            left = l0 + (l1 - l0) * frac;
            right = r0 + (r1 - r0) * frac;
        } else {
            const float s0 = data[i0];
            const float s1 = i1 >= 0 ? data[i1] : 0.0f;
            left = right = s0 + (s1 - s0) * frac;
        }
        v.gainLeft += (targetLeft - v.gainLeft) * glide;
        v.gainRight += (targetRight - v.gainRight) * glide;
        out[2 * f] += left * v.gainLeft;
        out[2 * f + 1] += right * v.gainRight;
        v.position += step;
        // The glide only approaches zero, so a threshold has to end the fade.
        if (stopping && std::fabs(v.gainLeft) < silentGain && std::fabs(v.gainRight) < silentGain) return false;
    }
    return true;
}

void Mixer::Mix(float* out, int frames) {
    if (!out || frames <= 0) return;
    std::fill(out, out + static_cast<std::size_t>(frames) * channels, 0.0f);
    std::lock_guard lock(mutex);
    mixedFrames.fetch_add(static_cast<std::uint64_t>(frames), std::memory_order_relaxed);
    if (paused) return;
    for (Voice& v : voices) {
        if (v.state != State::Playing && v.state != State::Stopping) continue;
        // A voice stopped while paused is still mixed, so it can fade out and give up its slot.
        if (v.params.paused && v.state == State::Playing) continue;
        if (!MixVoice(v, out, frames)) v.state = State::Ended;
    }
    // Runs even with no voices, so master keeps gliding. Clipping comes after the sum, since
    // voices that are quiet alone can exceed full scale together.
    for (int f = 0; f < frames; ++f) {
        master += (masterTarget - master) * glide;
        out[2 * f] = SoftClip(out[2 * f] * master);
        out[2 * f + 1] = SoftClip(out[2 * f + 1] * master);
    }
}

}  // namespace fc
