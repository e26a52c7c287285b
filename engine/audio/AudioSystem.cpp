/*
 * Keeps the bookkeeping for playing sounds and feeds it to the mixer that the output backend
 * reads. StartVoice, StopVoices and SetTime change the voice list as sources ask, while
 * OnAfterUpdate advances the clocks once a frame, ends finished voices and pushes fresh gains. The
 * list is unordered, because EndVoice moves the last voice into the gap, so loops that end voices
 * run from the back. Gains depend on an ear position cached each frame. The null backend serves
 * until a device opened on a worker is taken in.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/SdlAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace fc {

namespace {

// A source straight to one side is still heard a little by the far ear.
constexpr float spatialPanDepth = 0.75f;

// std::clamp would let NaN through, so non-finite values become silence here.
float Clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

}  // namespace

AudioSystem::AudioSystem() {
    voices.reserve(maxVoices);
    listeners.reserve(4);
    temporaries.reserve(maxVoices);
    waitingForClip.reserve(8);
    output = std::make_unique<NullAudioBackend>();
    if (useDevice) {
        // The worker uses audioMixer through this, so the object must not go away before the
        // future has been collected.
        deviceOpening = std::async(std::launch::async, [this]() -> std::unique_ptr<AudioBackend> {
            return SdlAudioBackend::Open(audioMixer);
        });
    }
}

// Waits for the worker, so it cannot still be using the mixer while members are destroyed.
AudioSystem::~AudioSystem() { FinishOpeningDevice(); }

void AudioSystem::FinishOpeningDevice() {
    if (!deviceOpening.valid()) return;
    // get() blocks until the worker is done and leaves the future invalid, so later calls return
    // at once. A null result keeps the current backend.
    std::unique_ptr<AudioBackend> opened = deviceOpening.get();
    if (opened) output = std::move(opened);
}

AudioSystem* AudioSystem::Get() {
    Engine* engine = Engine::Current();
    return engine ? engine->GetOrAddSubsystem<AudioSystem>() : nullptr;
}

// With near 1, far 5 and distance 2, Linear gives 1 - 1/4 = 0.75. The other curve gives (0.5 -
// 0.2) / 0.8 = 0.375: subtracting the floor makes near / distance reach exactly 0 at far.
float AudioSystem::Attenuation(float distance, float minDistance, float maxDistance, AudioRolloffMode mode) {
    const float near = std::max(minDistance, 1e-4f);
    const float far = std::max(maxDistance, near + 1e-4f);
    if (!(distance > near)) return 1.0f;  // also catches NaN
    if (distance >= far) return 0.0f;
    if (mode == AudioRolloffMode::Linear) return 1.0f - (distance - near) / (far - near);
    const float floor = near / far;
    return (near / distance - floor) / (1.0f - floor);
}

// Only the side turned away from is lowered: pan 0.5 gives left 0.5 and right 1.
SpatialGains AudioSystem::Pan(float pan) {
    const float p = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
    return {p > 0.0f ? 1.0f - p : 1.0f, p < 0.0f ? 1.0f + p : 1.0f};
}

MixerVoiceParams AudioSystem::ParamsFor(const Voice& voice) const {
    const AudioSource& s = *voice.source;
    const float blend = Clamp01(s.spatialBlend);
    float gain = s.mute ? 0.0f : Clamp01(s.volume) * std::max(0.0f, voice.volumeScale);
    // The stereo pan fades out as the 3D blend takes over: 0.4 at blend 0.5 counts as 0.2.
    float pan = std::isfinite(s.panStereo) ? s.panStereo * (1.0f - blend) : 0.0f;
    if (blend > 0.0f) {
        const Vector3 offset = s.transform()->position() - earPosition;
        const float distance = offset.magnitude();
        const float attenuation = Attenuation(distance, s.minDistance, s.maxDistance, s.rolloffMode);
        // Mixes the flat and the distance gain: blend 0.5 with attenuation 0.5 gives 0.75.
        gain *= 1.0f - blend + blend * attenuation;
        // At the ear itself there is no direction, and dividing by the distance would blow up, so
        // the pan stays as it is.
        if (distance > 1e-4f) pan += blend * spatialPanDepth * Vector3::Dot(offset / distance, earRight);
    }
    const SpatialGains sides = Pan(pan);
    MixerVoiceParams params;
    params.gainLeft = gain * sides.left;
    params.gainRight = gain * sides.right;
    params.pitch = std::isfinite(s.pitch) ? s.pitch : 1.0f;
    params.loop = !voice.oneShot && s.loop;
    params.paused = s.paused;
    return params;
}

bool AudioSystem::MakeRoom() {
    if (static_cast<int>(voices.size()) < maxVoices) return true;
    // The oldest one-shot has done most of its work; loops and main clips stay.
    std::size_t oldest = voices.size();
    // oldest == voices.size() means none found yet, so the first one-shot is taken without
    // comparing orders.
    for (std::size_t i = 0; i < voices.size(); ++i) {
        if (voices[i].oneShot && (oldest == voices.size() || voices[i].order < voices[oldest].order)) oldest = i;
    }
    if (oldest == voices.size()) return false;
    EndVoice(oldest);
    return true;
}

void AudioSystem::StartVoice(AudioSource& source, const AudioClipPtr& clip, float volumeScale, bool oneShot) {
    // Done before MakeRoom so that a source replacing its main clip reuses its own slot instead of
    // stealing a one-shot.
    if (!oneShot) StopVoices(source, false);
    if (!MakeRoom()) {
        // Logged sparsely: a burst of sounds over the limit would flood the log.
        if (droppedVoices++ % 100 == 0) {
            Log::Warning("AudioSystem: " + std::to_string(maxVoices) + " voices busy with loops; '" + clip->name() +
                         "' not played");
        }
        return;
    }
    Voice voice;
    voice.source = &source;
    voice.clip = clip;
    voice.volumeScale = volumeScale;
    voice.oneShot = oneShot;
    voice.order = nextOrder++;
    // ParamsFor reads the source, scale and one-shot flag, so they must be set by now.
    voice.mixerId = audioMixer.Start(clip, ParamsFor(voice));
    voices.push_back(std::move(voice));
}

void AudioSystem::EndVoice(std::size_t index) {
    // The mixer is told first, because the move below overwrites this id.
    audioMixer.Stop(voices[index].mixerId);
    // Order does not matter: swap with the last and pop, no shifting.
    if (index + 1 != voices.size()) voices[index] = std::move(voices.back());
    voices.pop_back();
}

void AudioSystem::StopVoices(const AudioSource& source, bool oneShotsToo) {
    // From the back, the voice EndVoice moves into slot i has already been checked.
    for (std::size_t i = voices.size(); i-- > 0;) {
        if (voices[i].source == &source && (oneShotsToo || !voices[i].oneShot)) EndVoice(i);
    }
}

bool AudioSystem::IsPlaying(const AudioSource& source) const {
    // A paused source reports false although its voices are kept.
    if (source.paused) return false;
    return std::any_of(voices.begin(), voices.end(), [&](const Voice& v) { return v.source == &source; });
}

// StartVoice keeps at most one main voice per source. The pointer is good only until a voice
// starts or ends.
const AudioSystem::Voice* AudioSystem::MainVoice(const AudioSource& source) const {
    for (const Voice& v : voices) {
        if (v.source == &source && !v.oneShot) return &v;
    }
    return nullptr;
}

void AudioSystem::SetTime(const AudioSource& source, float seconds) {
    for (Voice& v : voices) {
        if (v.source != &source || v.oneShot) continue;
        const double length = v.clip->length();
        // Seeking to the very end makes the next update end the voice, or wrap it to 0 if it
        // loops.
        v.time = std::isfinite(seconds) ? std::clamp(static_cast<double>(seconds), 0.0, length) : 0.0;
        audioMixer.Seek(v.mixerId, v.time);
    }
}

void AudioSystem::Refresh(const AudioSource& source) {
    for (const Voice& v : voices) {
        if (v.source == &source) audioMixer.Set(v.mixerId, ParamsFor(v));
    }
}

void AudioSystem::WaitForClip(AudioSource& source) {
    // One entry per source, so a clip is not delivered twice.
    if (std::find(waitingForClip.begin(), waitingForClip.end(), &source) == waitingForClip.end())
        waitingForClip.push_back(&source);
}

void AudioSystem::StopWaitingForClip(const AudioSource& source) { std::erase(waitingForClip, &source); }

void AudioSystem::DeliverLoadedClips() {
    for (std::size_t i = waitingForClip.size(); i-- > 0;) {
        AudioSource* source = waitingForClip[i];
        AudioClipPtr clip = AudioLibrary::TryGet(source->pendingClip);
        if (!clip) continue;
        // Erased before the call, so if the source starts waiting again inside it, the new entry
        // survives.
        waitingForClip.erase(waitingForClip.begin() + static_cast<std::ptrdiff_t>(i));
        source->ClipArrived(std::move(clip));  // may start a voice
    }
}

void AudioSystem::AddListener(AudioListener* listener) {
    // Adding a listener again moves it to the back, where it becomes the one that hears.
    RemoveListener(listener);
    listeners.push_back(listener);
    if (listeners.size() == 2) {
        Log::Warning("AudioSystem: more than one audio listener is enabled; '" + listener->name() + "' hears");
    }
}

void AudioSystem::RemoveListener(AudioListener* listener) { std::erase(listeners, listener); }

void AudioSystem::DestroySilentTemporaries() {
    for (std::size_t i = temporaries.size(); i-- > 0;) {
        AudioSource* s = temporaries[i].get();
        // A paused temporary still owns its voice, so it is kept.
        if (s && std::any_of(voices.begin(), voices.end(), [&](const Voice& v) { return v.source == s; })) continue;
        temporaries[i] = temporaries.back();
        temporaries.pop_back();
        if (s) Object::Destroy(s->gameObject());  // already gone when its scene was unloaded
    }
}

void AudioSystem::OnAfterUpdate(float) {
    // A zero wait only polls, so a slow device never holds up the frame.
    if (deviceOpening.valid() && deviceOpening.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        FinishOpeningDevice();
    // Before the voice loop, so a clip arriving now gets this frame's ear position too.
    if (!waitingForClip.empty()) DeliverLoadedClips();
    if (const AudioListener* ear = listener()) {
        earPosition = ear->transform()->position();
        earRight = ear->transform()->right();
    } else {
        earPosition = Vector3::zero;
        earRight = Vector3::right;
    }
    audioMixer.SetMasterVolume(Clamp01(AudioListener::volume));
    audioMixer.SetPaused(AudioListener::pause);

    // Real time: sound goes on while the game's time scale is 0 (a pause menu
    // mutes it through the listener's volume or pause instead).
    const double dt = AudioListener::pause ? 0.0 : std::max(0.0f, Time::unscaledDeltaTime);
    for (std::size_t i = voices.size(); i-- > 0;) {
        Voice& v = voices[i];
        const AudioSource& s = *v.source;
        // The elapsed time belongs to before the voice started, so it is not counted.
        if (v.fresh) {
            v.fresh = false;
        } else if (!s.paused && s.pitch > 0.0f && std::isfinite(s.pitch)) {
            v.time += dt * s.pitch;
        }
        const double length = v.clip->length();
        if (v.time >= length) {
            if (v.oneShot || !s.loop) {
                EndVoice(i);
                continue;
            }
            // Keeps the overshoot: 2.01 s into a 2 s loop becomes 0.01 s.
            v.time = std::fmod(v.time, length);
        }
        audioMixer.Set(v.mixerId, ParamsFor(v));
    }
    audioMixer.ReleaseFinished();
    // After the loop, so a temporary whose last voice just ended goes in the same frame.
    if (!temporaries.empty()) DestroySilentTemporaries();
}

void AudioSystem::OnShutdown() {
    // No background synthesis outlives the game.
    AudioLibrary::StopBackgroundBuilds();
    waitingForClip.clear();
    // Takes in a device still being opened, so that the reset below closes it too.
    FinishOpeningDevice();
    voices.clear();
    temporaries.clear();
    audioMixer.StopAll();
    output.reset();  // close the device before anything it reads goes away
    // backend() dereferences output, so it must not stay null.
    output = std::make_unique<NullAudioBackend>();
}

}  // namespace fc
