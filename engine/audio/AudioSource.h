#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioRolloffMode.h"
#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"

#include <string>
#include <string_view>

namespace fc {

class AudioSystem;

// Plays clips from its object's position. One main voice (clip, Play, Stop,
// Pause, loop, time) plus any number of overlapping one-shots (PlayOneShot).
// Changes to the fields apply to the playing voices from the next frame.
// Disabling the component or deactivating its object stops every voice;
// enabling it with playOnAwake starts the clip again from the beginning.
class AudioSource : public Behaviour {
public:
    bool receivesContactCallbacks() const override { return false; }
    AudioClipPtr clip;
    float volume = 1.0f;        // 0..1
    float pitch = 1.0f;         // playback speed: 2 is an octave up and half as long; <= 0 holds still
    bool loop = false;          // the main voice only; one-shots never loop
    bool playOnAwake = true;    // plays `clip` each time the source becomes enabled
    bool mute = false;          // voices go on (and keep time) but are silent
    float panStereo = 0.0f;     // -1 left .. 1 right, for the 2D part of the sound
    float spatialBlend = 0.0f;  // 0: 2D (no distance, no direction); 1: fully 3D
    float minDistance = 1.0f;   // full volume inside this distance
    float maxDistance = 500.0f; // silent beyond it
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;

    // Takes `clip` from the AudioLibrary, built in the background when it is
    // not built yet (music): the source is silent until it arrives, then plays
    // it if it would be playing by then (enabled with playOnAwake, or Play
    // called meanwhile and not stopped). A clip set by hand meanwhile is kept.
    void LoadClip(std::string_view libraryName);
    // A LoadClip clip is still on its way.
    bool isLoadingClip() const { return !pendingClip.empty(); }

    // Starts `clip` from the beginning (restarting it if it plays). Refused,
    // with a warning, on a disabled source; ignored without a clip (but
    // remembered while LoadClip's clip is on its way).
    void Play();
    void Stop();  // the main voice and every one-shot
    // Holds every voice where it is; UnPause goes on from there.
    void Pause();
    void UnPause();
    // Another voice of `oneShotClip` at volume x volumeScale, overlapping
    // whatever plays; it ends with its clip. Null clips are logged and ignored.
    void PlayOneShot(const AudioClipPtr& oneShotClip, float volumeScale = 1.0f);

    // Some voice of this source is playing and not paused.
    bool isPlaying() const;
    // Seconds into the main voice's clip (0 when it does not play).
    float time() const;
    void SetTime(float seconds);

    // Plays a clip at a point, fully 3D, from a new object ("One shot audio")
    // that destroys itself when the clip has ended.
    static void PlayClipAtPoint(const AudioClipPtr& clip, const Vector3& position, float volume = 1.0f);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AudioSystem;
    // AudioSystem: the clip LoadClip waits for has arrived (null: it never will).
    void ClipArrived(AudioClipPtr arrived);

    AudioSystem* system = nullptr;
    bool paused = false;
    std::string pendingClip;
    bool playWhenLoaded = false;
};

}  // namespace fc
