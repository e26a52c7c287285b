#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "game/rewind/CircularBuffer.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace fc {

class AudioSource;
class ParticleSystem;
class Rigidbody;

// The base of every object the rewind tracks. The RewindManager initialises
// it once (MainInit), then each physics step either has it record its present
// state (Track) or show the state of some seconds ago (Rewind). The building
// blocks below record and restore six kinds of state into ring buffers:
// active flag, transform, velocity, animator, audio and particles.
//
// While a rewind runs, a tracked body is held kinematic (the shown moment is
// the record, not a physics step of gravity and contacts); when it ends the
// body is dynamic again with the velocities of the moment rewound to. An
// animator is held still and a sound silent while rewinding; both go on from
// the rewound moment with the speed and mute the game had set.
class RewindAbstract : public Behaviour {
public:
    struct TransformValues {
        Vector3 position;     // world
        Quaternion rotation;  // world
        Vector3 scale;        // local
    };
    struct VelocityValues {
        Vector3 velocity;
        Vector3 angularVelocity;
        float angularVelocity2D = 0.0f;  // kept for the record's shape; there are no 2D bodies
    };
    struct AnimatorCustomParameter {
        int parameterHash = 0;
        AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
        float value = 0.0f;
    };
    struct AnimatorTransitionData {
        bool isInTransition = false;
        int targetStateName = 0;  // name hash of the state being faded in
        float normalizedTimeInTransition = 0.0f;
        float transitionLength = 0.0f;  // in durationUnit
        float clipLength = 0.0f;
        DurationUnit durationUnit = DurationUnit::Fixed;
    };
    struct AnimationValues {
        float animationStateTime = 0.0f;  // seconds into the current state
        float clipLength = 0.0f;
        int animationHash = 0;  // short name hash of the current state
        AnimatorTransitionData transitionsInfo;
    };
    struct AudioTrackedData {
        float time = 0.0f;
        bool isPlaying = false;
        bool isEnabled = false;
        float trackedPitch = 1.0f;
        float trackedVolume = 1.0f;
    };
    struct ParticleTrackedData {
        bool isActive = false;
        float particleTime = 0.0f;
    };
    struct ParticlesSetting {
        float particleTrackingLimit = 5.0f;  // s: a recorded time beyond it wraps
        float particleRestartFrom = 0.0f;    // s: where it wraps to
        std::vector<Ref<ParticleSystem>> particleSystems;
    };

    // The manager records this object's active flag on its behalf (objects
    // added after start-up that do not record it themselves).
    bool IsManagerTrackingActiveState() const { return managerTracksActiveState; }
    void SetIsManagerTrackingActiveState(bool value) { managerTracksActiveState = value; }
    // The object's own Track records its active flag.
    bool IsActiveStateTracked() const { return activeStateTracked; }

    // Called once by the manager before tracking starts: finds the body,
    // animator and audio source of this object and builds the buffers.
    void MainInit();
    bool initialized() const { return isInitialized; }

    // Record the present state / show the state of `seconds` ago.
    virtual void Track() = 0;
    virtual void Rewind(float seconds) = 0;
    // The manager, when a rewind ends (after every buffer has made the shown
    // moment its newest record): a held body goes back under physics.
    // Derived objects with more to hand back extend it.
    virtual void OnRewindStopped();

    // ---- building blocks for derived objects ----
    void TrackObjectActiveState();
    // Before the first record there is no record: the object is switched off.
    void RestoreObjectActiveState(float seconds);
    void TrackTransform();
    void RestoreTransform(float seconds);
    void TrackVelocity();
    void RestoreVelocity(float seconds);
    void TrackAnimator();
    void RestoreAnimator(float seconds);
    void TrackAudio();
    void RestoreAudio(float seconds);
    void TrackParticles();
    void RestoreParticles(float seconds);

    // Must run before particle tracking starts.
    void InitializeParticles(const ParticlesSetting& setting);
    // The parameter's value as a float: itself, the integer, 1 / 0 for a bool
    // or a trigger.
    float GetValueFromAnimatorParameter(const AnimatorControllerParameter& parameter) const;
    void ApplyParametersToAnimator(float seconds);

    // ---- what the tests and the benchmark look at ----
    bool bodyHeld() const { return holdingBody; }
    const CircularBuffer<bool>* activeStateBuffer() const { return trackedActiveStates.get(); }
    const CircularBuffer<TransformValues>* transformBuffer() const { return trackedTransformValues.get(); }
    const CircularBuffer<ParticleTrackedData>* particleBuffer(std::size_t index) const {
        return index < trackedParticleTimes.size() ? trackedParticleTimes[index].get() : nullptr;
    }
    // Bytes held by this object's ring buffers.
    std::size_t bufferBytes() const;

protected:
    // Kinds of missing parts, each complained about once per object.
    enum class Missing : std::uint8_t {
        Body = 1,
        Animator = 2,
        AudioSource = 4,
        ParticlesUninitialized = 8,
        ParticlesEmpty = 16,
        ParticleEntry = 32,
        AnimatorLayout = 64,
    };
    // True the first time this kind of part is found missing on this object.
    bool FirstComplaint(Missing kind);
    // The end of MainInit, for derived objects with buffers of their own.
    virtual void OnMainInit() {}
    // Holds the body kinematic while a rewind shows it (once per rewind).
    void HoldBodyForRewind();
    void ReleaseBody();
    bool managerRewinding() const;

    Ref<Rigidbody> body;
    Ref<Animator> animator;
    Ref<AudioSource> audioSource;

    std::unique_ptr<CircularBuffer<bool>> trackedActiveStates;
    std::unique_ptr<CircularBuffer<TransformValues>> trackedTransformValues;
    std::unique_ptr<CircularBuffer<VelocityValues>> trackedVelocities;
    std::vector<std::unique_ptr<CircularBuffer<AnimationValues>>> trackedAnimationTimes;
    std::vector<std::unique_ptr<CircularBuffer<AnimatorCustomParameter>>> trackedAnimationParameters;
    std::vector<AnimatorControllerParameter> animatorParameters;
    std::unique_ptr<CircularBuffer<AudioTrackedData>> trackedAudioTimes;
    std::optional<AudioTrackedData> _immediateRefreshAudioValues;
    float particleTimeLimiter = 0.0f;
    float particleResetTimeTo = 0.0f;
    std::vector<std::unique_ptr<CircularBuffer<ParticleTrackedData>>> trackedParticleTimes;
    std::optional<std::vector<Ref<ParticleSystem>>> particleSystemsData;

private:
    void TrackAnimatorLayer(int layer, CircularBuffer<AnimationValues>& buffer);

    bool managerTracksActiveState = false;
    bool activeStateTracked = false;
    bool isInitialized = false;
    std::uint8_t complained = 0;
    // Held for a rewind: what the game had set, handed back afterwards.
    bool holdingBody = false;
    bool bodyWasKinematic = false;
    VelocityValues velocityBeforeHold;
    bool velocityTrackedForRelease = false;
    bool holdingAnimator = false;
    float animatorSpeedBeforeHold = 1.0f;
    bool holdingAudio = false;
    bool muteBeforeHold = false;
    bool holdingParticles = false;
};

}  // namespace fc
