#pragma once

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioRolloffMode.h"
#include "engine/audio/Mixer.h"
#include "engine/core/EngineSubsystem.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

#include <cstdint>
#include <future>
#include <memory>
#include <vector>

namespace fc {

class AudioListener;
class AudioSource;

// Where a 3D voice ends up: its gains for the mixer.
struct SpatialGains {
    float left = 1.0f;
    float right = 1.0f;
};

// The audio "server": every playing voice of every source, their clocks and
// where they sound from. Each frame (OnAfterUpdate) it advances each voice by
// the real frame time x its pitch, ends one-shots and clips that have run out,
// works out the gains from the source and the listener, and hands them to the
// mixer. That bookkeeping is the same with or without a device, so isPlaying
// and time read the same headless as on a sound card.
class AudioSystem final : public EngineSubsystem {
public:
    FramePhase profilePhase() const override { return FramePhase::Audio; }
    // More than this many voices at once steals the oldest one-shot.
    static constexpr int maxVoices = 64;
    // Set by the window runner before the engine starts; headless runs and
    // tests leave it off and get the null backend. The device opens on a
    // worker (a sound system can take a tenth of a second to answer, or to
    // say there is no card); until it is open, the null backend stands in.
    static inline bool useDevice = false;

    AudioSystem();
    ~AudioSystem() override;

    // The live engine's audio system (made on first use), or null without an engine.
    static AudioSystem* Get();

    Mixer& mixer() { return audioMixer; }
    const AudioBackend& backend() const { return *output; }
    // The device is still being opened (useDevice).
    bool openingDevice() const { return deviceOpening.valid(); }
    // Waits for the device's opening, if it is under way, and takes it in.
    void FinishOpeningDevice();
    int voiceCount() const { return static_cast<int>(voices.size()); }
    // The listener that hears, or null.
    AudioListener* listener() const { return listeners.empty() ? nullptr : listeners.back(); }

    // The gain curve and panning, exposed so they can be checked directly.
    static float Attenuation(float distance, float minDistance, float maxDistance, AudioRolloffMode mode);
    // pan -1..1 to channel gains; the centre is full volume on both sides.
    static SpatialGains Pan(float pan);

    void OnAfterUpdate(float deltaTime) override;
    void OnShutdown() override;

private:
    friend class AudioSource;
    friend class AudioListener;

    struct Voice {
        AudioSource* source = nullptr;
        AudioClipPtr clip;
        MixerVoiceId mixerId = 0;
        double time = 0.0;        // seconds into the clip
        float volumeScale = 1.0f;
        std::uint64_t order = 0;  // start order, for stealing the oldest
        bool oneShot = false;
        bool fresh = true;        // started this frame: its clock starts next frame
    };

    // For AudioSource.
    void StartVoice(AudioSource& source, const AudioClipPtr& clip, float volumeScale, bool oneShot);
    void StopVoices(const AudioSource& source, bool oneShotsToo);
    bool IsPlaying(const AudioSource& source) const;
    const Voice* MainVoice(const AudioSource& source) const;
    void SetTime(const AudioSource& source, float seconds);
    // Pushes the source's current fields to its voices now (pause, unpause).
    void Refresh(const AudioSource& source);
    // The source's LoadClip clip is looked for each frame until it arrives.
    void WaitForClip(AudioSource& source);
    void StopWaitingForClip(const AudioSource& source);
    void DeliverLoadedClips();

    // For AudioListener.
    void AddListener(AudioListener* listener);
    void RemoveListener(AudioListener* listener);

    MixerVoiceParams ParamsFor(const Voice& voice) const;
    void EndVoice(std::size_t index);
    bool MakeRoom();
    void DestroySilentTemporaries();

    Mixer audioMixer;
    std::unique_ptr<AudioBackend> output;  // after the mixer: closed before it goes
    std::future<std::unique_ptr<AudioBackend>> deviceOpening;
    std::vector<Voice> voices;              // capacity maxVoices, never more
    std::vector<AudioListener*> listeners;  // enabled ones, the last hears
    std::vector<Ref<AudioSource>> temporaries;  // PlayClipAtPoint objects still sounding
    std::vector<AudioSource*> waitingForClip;   // enabled sources with a LoadClip clip on its way
    Vector3 earPosition;
    Vector3 earRight = Vector3::right;
    std::uint64_t nextOrder = 0;
    int droppedVoices = 0;
};

}  // namespace fc
