#pragma once

#include "engine/anim/TimelineAsset.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

#include <memory>
#include <string>
#include <vector>

namespace fc {

class AnimationSystem;
class AudioListener;
class Camera;

// A stopped director reads Paused, like one held mid-way; isStopped() tells them apart.
enum class PlayState { Paused, Playing };

// What happens when playback reaches the end of the timeline.
enum class DirectorWrapMode {
    Hold,  // stays on the last moment, still playing
    Loop,  // starts again from 0
    None,  // stops (as Stop does)
};

enum class DirectorUpdateMode {
    GameTime,          // scaled time: frozen while the time scale is 0
    UnscaledGameTime,  // real time
    Manual,            // only Advance and Evaluate move it
};

// Plays a TimelineAsset: each frame (after Update) its time moves on by the
// frame time × speed and the tracks are applied at that time. Signals fire
// exactly once when playback passes their time, however long the frame;
// a signal at the start time fires on Play. Setting the time jumps without
// firing the signals jumped over. Stop (and the end with wrap mode None)
// gives activation-track objects back their state from before Play, and
// camera-track cameras their enabled flag, tag and listener (and the scene's
// main camera and listener that a live shot stood in for). Audio tracks
// follow the director's time (see AudioTrack).
class PlayableDirector : public Behaviour {
public:
    // Plays each time the component is enabled (its object activated).
    bool playOnAwake = true;
    DirectorWrapMode extrapolationMode = DirectorWrapMode::None;
    DirectorUpdateMode timeUpdateMode = DirectorUpdateMode::GameTime;
    // Where Play starts from a stop, in seconds.
    double initialTime = 0.0;

    // Raised on Play and Resume, on Pause, and on Stop (the end included); not
    // while the scene unloads or the engine shuts down.
    Event<PlayableDirector&> played;
    Event<PlayableDirector&> paused;
    Event<PlayableDirector&> stopped;
    // A camera track cut to `camera` (null: between shots, the cameras as before play).
    Event<Camera*> cameraCut;

    const std::shared_ptr<TimelineAsset>& playableAsset() const { return asset; }
    // Stops the current timeline first.
    void SetPlayableAsset(std::shared_ptr<TimelineAsset> value);

    // From a stop: starts at initialTime. Paused: resumes. Playing: nothing.
    void Play();
    void Play(std::shared_ptr<TimelineAsset> value);
    void Pause();
    void Resume();
    void Stop();
    // Applies the tracks at the current time without moving it or firing signals.
    void Evaluate();

    double time() const { return currentTime; }
    // Jumps (clamped to 0..duration) and applies the tracks there while
    // playing or paused; signals between the old and new time do not fire.
    void SetTime(double seconds);
    double duration() const { return asset ? asset->duration() : 0.0; }
    PlayState state() const { return run == Run::Playing ? PlayState::Playing : PlayState::Paused; }
    bool isStopped() const { return run == Run::Stopped; }
    float speed() const { return playSpeed; }
    // 0 holds the time; negative or not a number is logged and ignored.
    void SetSpeed(float value);

    // Moves a playing director on by deltaTime × speed. The AnimationSystem
    // calls it each frame (unless timeUpdateMode is Manual).
    void Advance(float deltaTime);

    // Its scene is unloading: the stop on the way out touches no other object
    // and raises no event (their listeners may already be gone).
    void PrepareForUnload();

    void OnEnable() override;
    void OnDisable() override;
    ~PlayableDirector() override;

private:
    friend class AnimationSystem;
    enum class Run { Stopped, Playing, Paused };

    struct SignalEntry {
        int track = 0;
        int signal = 0;
        double time = 0.0;
    };
    struct PrePlay {
        Ref<GameObject> target;
        bool wasActive = false;
    };
    struct CameraPrePlay {
        Ref<Camera> camera;
        bool enabled = false;
        bool listenerEnabled = false;
        std::string tag;
    };
    struct AudioState {
        int clip = -1;  // the clip sounding (-1 none)
    };

    void RebuildSignals();
    void RefreshSignals();
    std::size_t FirstSignalFrom(double time, bool inclusive) const;
    // Fires the signals up to `limit`; false when one stopped, paused or moved the director.
    bool FireUpTo(double limit, int generationAtStart);
    void Send(const SignalEntry& entry) const;
    void Wrap(double target, double end, int generationAtStart);
    void EvaluateTracks();
    void CapturePrePlayState();
    void RestorePrePlayState();
    void ResetAppliedClips();
    void EvaluateAudio();
    void StopAudio();
    void PauseAudio(bool pause);
    void EvaluateCameras();
    void EvaluateTransforms();
    void CaptureCameras();
    void RestoreCameras();
    void TakeOver(Camera* live);
    bool IsShotCamera(const Camera* camera) const;

    std::shared_ptr<TimelineAsset> asset;
    Run run = Run::Stopped;
    double currentTime = 0.0;
    float playSpeed = 1.0f;
    int generation = 0;                // bumped by Play, Stop and jumps; stale work stops
    std::vector<SignalEntry> signals;  // every signal of the asset, by time
    int indexedSignalCount = -1;
    std::size_t signalCursor = 0;   // the next signal to fire
    std::vector<int> appliedClips;  // per animation track, the clip last started (-1 none)
    std::vector<PrePlay> prePlay;   // per activation track
    std::vector<int> appliedTransformClips;  // per transform track, the clip last applied (-1 none)
    std::vector<AudioState> audioStates;     // per audio track
    std::vector<int> appliedShots;           // per camera track, the live shot (-1 none)
    std::vector<CameraPrePlay> cameraPrePlay;
    // While a shot is live: the scene's own main camera (untagged) and hearing
    // listener (disabled) it stands in for, given back between shots and on Stop.
    std::vector<Ref<Camera>> borrowedCameras;
    std::vector<Ref<AudioListener>> borrowedListeners;
    bool loggedNoAsset = false;
    bool unloading = false;
    AnimationSystem* system = nullptr;
};

}  // namespace fc
