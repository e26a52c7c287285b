/*
 * Samples an object's live state into ring buffers and writes recorded samples back onto its
 * components. MainInit must come first, since it finds the components and builds the buffers;
 * after that a Track call appends one record per buffer and a Restore call reads the record of a
 * given age. The first restore that takes control of a component saves what the game had set and
 * raises a holding flag, so that later restores do not save the held value over it. The body is
 * handed back through OnRewindStopped, while the animator, audio and particles are handed back by
 * their own next Track call, before it records. The reads that report an unchanged record let the
 * costly restores stop early.
 */
#include "game/rewind/RewindAbstract.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Log.h"
#include "engine/platform/LogListener.h"
#include "engine/render/ParticleSystem.h"
#include "game/rewind/RewindManager.h"

#include <cmath>
#include <string>
#include <string_view>

namespace fc {

namespace {

// The animator names an unknown state like this; a recorded name that is not
// a state's (a custom clip name) shows up here when a restore plays it.
constexpr std::string_view animatorPrefix = "Animator on '";
constexpr std::string_view noStateMarker = ": no state ";
constexpr std::string_view controllerMarker = " in controller '";

// Picks the controller's name out of a log line by its fixed markers. For example "Animator on
// 'Door': no state Open in controller 'DoorCtl'" passes the three tests and yields DoorCtl. The
// text has to match the markers exactly, so rewording the animator's message silently ends this
// hint.
void WatchForUnknownStates(LogLevel, std::string_view line) {
    // The error logged below begins with "Rewind:", so if it comes back to this listener it stops
    // here and cannot set off another one.
    if (line.substr(0, animatorPrefix.size()) != animatorPrefix) return;
    if (line.find(noStateMarker) == std::string_view::npos) return;
    const std::size_t at = line.find(controllerMarker);
    if (at == std::string_view::npos) return;
    const std::size_t start = at + controllerMarker.size();
    const std::size_t end = line.find('\'', start);
    // With no closing quote the length is 0 and the name is logged as empty, rather than running
    // on to the end of the line.
    const std::string_view controller = line.substr(start, end == std::string_view::npos ? 0 : end - start);
    Log::Error("Rewind: custom clip names cannot be used in an animator with transitions; replace the clip "
               "names of animator controller " +
               Log::Quote(controller) + " with its state names");
}

// One watcher for every tracked object of the process, made by the first
// MainInit: the log calls it from whatever thread writes.
void EnsureLogWatcher() { static LogListener watcher(&WatchForUnknownStates); }

template <typename T>
std::size_t BytesOf(const std::unique_ptr<CircularBuffer<T>>& buffer) {
    // Counts the record slots only, not the buffer object itself. With 8-byte records and 600
    // slots that is 4800 bytes; a buffer that was never built counts as 0.
    return buffer ? sizeof(T) * static_cast<std::size_t>(buffer->capacity()) : 0;
}

}  // namespace

// ---------------------------------------------------------------- set-up

void RewindAbstract::MainInit() {
    // A second call must do nothing: the animation vectors below are appended to, so running twice
    // would leave two buffers per layer and break the match between index and layer.
    if (isInitialized) return;
    isInitialized = true;
    GameObject* go = gameObject();
    body = go->GetComponent<Rigidbody>();
    animator = go->GetComponent<Animator>();
    audioSource = go->GetComponent<AudioSource>();

    // Buffers are built here and not as field initialisers because their set-up
    // (RewindBufferBase::ReadSetup) needs a live manager and a positive physics step. These two
    // exist for each tracked object; the others depend on the components found.
    trackedActiveStates = std::make_unique<CircularBuffer<bool>>();
    trackedTransformValues = std::make_unique<CircularBuffer<TransformValues>>();
    trackedAnimationParameters.clear();
    // Without a body the pointer stays null, which is what TrackVelocity and RestoreVelocity test
    // for.
    if (body) trackedVelocities = std::make_unique<CircularBuffer<VelocityValues>>();
    if (animator) {
        // One buffer per layer, so the index in trackedAnimationTimes is the layer number that
        // TrackAnimator and RestoreAnimator use.
        for (int l = 0; l < animator->layerCount(); ++l) {
            trackedAnimationTimes.push_back(std::make_unique<CircularBuffer<AnimationValues>>());
        }
        for (int p = 0; p < animator->parameterCount(); ++p) {
            // The descriptions are copied once and share their index with
            // trackedAnimationParameters; both must grow together.
            animatorParameters.push_back(animator->GetParameter(p));
            trackedAnimationParameters.push_back(std::make_unique<CircularBuffer<AnimatorCustomParameter>>());
        }
    }
    if (audioSource) trackedAudioTimes = std::make_unique<CircularBuffer<AudioTrackedData>>();
    EnsureLogWatcher();
    // Runs last, so a derived object can already use the components and buffers set above.
    OnMainInit();
}

// Each kind is one bit of the complained mask. After Body (1) and AudioSource (4) the mask is 5;
// asking for Body again gives 5 & 1 = 1, so the answer is false and nothing more is logged. A new
// kind must take an unused power of two that still fits in 8 bits.
bool RewindAbstract::FirstComplaint(Missing kind) {
    const auto bit = static_cast<std::uint8_t>(kind);
    if ((complained & bit) != 0) return false;
    complained |= bit;
    return true;
}

// No manager counts as not rewinding, so restores called then write straight to the body without
// holding it.
bool RewindAbstract::managerRewinding() const {
    const RewindManager* manager = RewindManager::Instance();
    return manager != nullptr && manager->IsBeingRewinded();
}

std::size_t RewindAbstract::bufferBytes() const {
    std::size_t bytes = BytesOf(trackedActiveStates) + BytesOf(trackedTransformValues) + BytesOf(trackedVelocities) +
                        BytesOf(trackedAudioTimes);
    for (const auto& b : trackedAnimationTimes) bytes += BytesOf(b);
    for (const auto& b : trackedAnimationParameters) bytes += BytesOf(b);
    for (const auto& b : trackedParticleTimes) bytes += BytesOf(b);
    return bytes;
}

// ---------------------------------------------------------------- active flag

void RewindAbstract::TrackObjectActiveState() {
    // Set even when there is no buffer yet: it tells the manager that the object's own Track
    // covers the flag, not that a record exists.
    activeStateTracked = true;
    if (trackedActiveStates) trackedActiveStates->WriteLastValue(gameObject()->activeSelf());
}

void RewindAbstract::RestoreObjectActiveState(float seconds) {
    if (!trackedActiveStates) return;
    bool active = false;
    trackedActiveStates->TryReadFromBuffer(seconds, active);
    // Calls SetActive only on a real change, so a rewind over an unchanged stretch does not switch
    // the object at each step.
    if (gameObject()->activeSelf() != active) gameObject()->SetActive(active);
}

// ---------------------------------------------------------------- transform

void RewindAbstract::TrackTransform() {
    if (!trackedTransformValues) return;
    TransformValues values;
    transform()->GetPositionAndRotation(values.position, values.rotation);
    values.scale = transform()->localScale();
    trackedTransformValues->WriteLastValue(values);
}

void RewindAbstract::RestoreTransform(float seconds) {
    TransformValues values;
    // With no record to read the object is left as it is, scale included.
    if (!trackedTransformValues || !trackedTransformValues->TryReadFromBuffer(seconds, values)) return;
    if (Rigidbody* rb = body.get()) {
        // Held here as well as in RestoreVelocity, so an object that restores only its transform
        // is also kept from falling or being pushed during the rewind.
        if (managerRewinding()) HoldBodyForRewind();
        // Through the body: a teleport, so a held body does not sweep through
        // what stands between the present and the moment shown.
        RigidbodyState state = rb->GetState();
        // Only the pose is replaced in the state just read; its other fields go back as they were.
        state.position = values.position;
        state.rotation = values.rotation;
        rb->SetState(state);
    } else {
        transform()->SetPositionAndRotation(values.position, values.rotation);
    }
    // The scale is not among the fields written through the body, so it is set on the transform in
    // both cases.
    if (transform()->localScale() != values.scale) transform()->SetLocalScale(values.scale);
}

// ---------------------------------------------------------------- velocity

void RewindAbstract::TrackVelocity() {
    Rigidbody* rb = body.get();
    if (rb == nullptr || !trackedVelocities) {
        if (FirstComplaint(Missing::Body)) {
            Log::Error("Rewind on '" + gameObject()->name() + "': no rigid body found while velocity tracking runs");
        }
        return;
    }
    trackedVelocities->WriteLastValue({rb->velocity(), rb->angularVelocity(), 0.0f});
}

void RewindAbstract::RestoreVelocity(float seconds) {
    Rigidbody* rb = body.get();
    if (rb == nullptr || !trackedVelocities) return;
    if (managerRewinding()) {
        // Held kinematic meanwhile; the velocity of the moment finally shown
        // is read when the rewind ends (it is then the newest record).
        HoldBodyForRewind();
        // Must follow the hold, because HoldBodyForRewind clears this flag when a hold begins.
        // ReleaseBody then knows that a velocity record is there to be used.
        velocityTrackedForRelease = true;
        return;
    }
    VelocityValues values;
    if (!trackedVelocities->TryReadFromBuffer(seconds, values)) return;
    RigidbodyState state = rb->GetState();
    state.velocity = values.velocity;
    state.angularVelocity = values.angularVelocity;
    // A body left asleep would not move with the velocity just given to it.
    state.sleeping = false;
    rb->SetState(state);
}

void RewindAbstract::HoldBodyForRewind() {
    Rigidbody* rb = body.get();
    // Later restores of the same rewind stop here; otherwise bodyWasKinematic would be read from
    // the held body and be true for a dynamic one.
    if (holdingBody || rb == nullptr) return;
    holdingBody = true;
    // The flag and the velocities are read before the switch to kinematic, while they are still
    // the game's own.
    bodyWasKinematic = rb->isKinematic();
    velocityBeforeHold = {rb->velocity(), rb->angularVelocity(), 0.0f};
    velocityTrackedForRelease = false;
    rb->SetIsKinematic(true);
}

void RewindAbstract::ReleaseBody() {
    if (!holdingBody) return;
    // Cleared before the body is checked, so a body destroyed during the rewind does not leave the
    // hold standing.
    holdingBody = false;
    Rigidbody* rb = body.get();
    if (rb == nullptr) return;
    rb->SetIsKinematic(bodyWasKinematic);
    // A body the game itself kept kinematic gets that back and no velocity.
    if (bodyWasKinematic) return;
    // The velocity from before the hold serves objects that never restored a velocity in this
    // rewind. For the others the newest record replaces it, which works only after the buffers
    // have moved their newest record to the moment shown.
    VelocityValues v = velocityBeforeHold;
    if (velocityTrackedForRelease && trackedVelocities) trackedVelocities->TryReadLastValue(v);
    // As a restored state: what Bullet cached while the body was held is dropped.
    RigidbodyState state = rb->GetState();
    state.velocity = v.velocity;
    state.angularVelocity = v.angularVelocity;
    state.sleeping = false;
    rb->SetState(state);
}

// Only the body is released at this point. Speed, mute and paused particles wait for the next
// Track call of their kind, so an override that hands back more should still call this one.
void RewindAbstract::OnRewindStopped() { ReleaseBody(); }

// ---------------------------------------------------------------- animator

float RewindAbstract::GetValueFromAnimatorParameter(const AnimatorControllerParameter& parameter) const {
    const Animator* a = animator.get();
    if (a == nullptr) return 0.0f;
    switch (parameter.type) {
        case AnimatorControllerParameterType::Float: return a->GetFloat(parameter.nameHash);
        // Records hold floats, so an integer comes back exact up to 16,777,216 in size;
        // ApplyParametersToAnimator casts it back.
        case AnimatorControllerParameterType::Int: return static_cast<float>(a->GetInteger(parameter.nameHash));
        case AnimatorControllerParameterType::Bool:
        case AnimatorControllerParameterType::Trigger: return a->GetBool(parameter.nameHash) ? 1.0f : 0.0f;
    }
    return 0.0f;
}

void RewindAbstract::TrackAnimator() {
    Animator* a = animator.get();
    if (a == nullptr) {
        if (FirstComplaint(Missing::Animator)) {
            Log::Error("Rewind on '" + gameObject()->name() + "': no animator found while animator tracking runs");
        }
        return;
    }
    // First record after a rewind: the game's speed returns before the layers are sampled.
    if (holdingAnimator) {
        a->speed = animatorSpeedBeforeHold;
        holdingAnimator = false;
    }
    // The smaller count keeps both the animator and the buffers in range if the layers changed
    // after MainInit.
    const int layers = std::min(a->layerCount(), static_cast<int>(trackedAnimationTimes.size()));
    if ((layers != a->layerCount() || a->parameterCount() != static_cast<int>(animatorParameters.size())) &&
        FirstComplaint(Missing::AnimatorLayout)) {
        Log::Warning("Rewind on '" + gameObject()->name() +
                     "': the animator's layers or parameters changed after tracking started; only the first ones "
                     "are tracked");
    }
    for (int l = 0; l < layers; ++l) TrackAnimatorLayer(l, *trackedAnimationTimes[static_cast<std::size_t>(l)]);
    for (std::size_t p = 0; p < animatorParameters.size() && p < trackedAnimationParameters.size(); ++p) {
        const AnimatorControllerParameter& parameter = animatorParameters[p];
        trackedAnimationParameters[p]->WriteLastValue(
            {parameter.nameHash, parameter.type, GetValueFromAnimatorParameter(parameter)});
    }
}

// The time in the state is read from the animator itself (normalised time x
// length), so an animator running at the game's own speed, or stepped between
// physics steps, is put back exactly where it was.
void RewindAbstract::TrackAnimatorLayer(int layer, CircularBuffer<AnimationValues>& buffer) {
    const Animator& a = *animator;
    const AnimatorStateInfo current = a.GetCurrentAnimatorStateInfo(layer);
    AnimationValues values;
    values.animationHash = current.shortNameHash;
    values.clipLength = current.length;
    // Stored in seconds and turned back by RestoreAnimator. A normalised time of 2.25 in a 0.8 s
    // state is stored as 1.8, and 1.8 / 0.8 gives 2.25 again.
    values.animationStateTime = current.normalizedTime * current.length;
    if (a.IsInTransition(layer)) {
        const AnimatorStateInfo next = a.GetNextAnimatorStateInfo(layer);
        const AnimatorTransitionInfo transition = a.GetAnimatorTransitionInfo(layer);
        AnimatorTransitionData& t = values.transitionsInfo;
        t.isInTransition = true;
        t.targetStateName = next.shortNameHash;
        t.normalizedTimeInTransition = transition.normalizedTime;
        t.transitionLength = transition.duration;
        t.clipLength = next.length;
        t.durationUnit = transition.durationUnit;
    }
    buffer.WriteLastValue(values);
}

void RewindAbstract::RestoreAnimator(float seconds) {
    Animator* a = animator.get();
    if (a == nullptr) {
        if (FirstComplaint(Missing::Animator)) {
            Log::Error("Rewind on '" + gameObject()->name() + "': no animator found while animator restoring runs");
        }
        return;
    }
    // The speed is saved on the first restore only; a second save would read the 0 set below and
    // the animator would stay frozen after the rewind.
    if (!holdingAnimator) {
        animatorSpeedBeforeHold = a->speed;
        holdingAnimator = true;
    }
    a->speed = 0.0f;
    const int layers = std::min(a->layerCount(), static_cast<int>(trackedAnimationTimes.size()));
    for (int l = 0; l < layers; ++l) {
        AnimationValues values;
        bool same = false;
        if (!trackedAnimationTimes[static_cast<std::size_t>(l)]->TryReadFromBuffer(seconds, values, same)) continue;
        const AnimatorTransitionData& t = values.transitionsInfo;
        // Nothing has moved since the last restore on this layer: the rest is as shown.
        if (same && !t.isInTransition) return;
        // A state of zero length has no meaningful fraction, so it is shown from its start instead
        // of dividing by zero.
        const float normalized = values.clipLength > 0.0f ? values.animationStateTime / values.clipLength : 0.0f;
        a->Play(values.animationHash, l, normalized);
        if (!t.isInTransition) continue;
        // An update of zero seconds between Play and the cross-fade, so the fade starts from the
        // state just set without time moving on.
        a->Update(0.0f);
        // transitionLength means different things in the two cases: 0.25 is a fraction under
        // Normalized and a quarter of a second under Fixed, so the call has to match the recorded
        // unit.
        if (t.durationUnit == DurationUnit::Normalized) {
            a->CrossFade(t.targetStateName, t.transitionLength, l, 0.0f, t.normalizedTimeInTransition);
        } else {
            a->CrossFadeInFixedTime(t.targetStateName, t.transitionLength, l, 0.0f, t.normalizedTimeInTransition);
        }
    }
    ApplyParametersToAnimator(seconds);
}

void RewindAbstract::ApplyParametersToAnimator(float seconds) {
    Animator* a = animator.get();
    if (a == nullptr) return;
    // Each record carries its own hash and type, so this needs neither animatorParameters nor an
    // order among the buffers.
    for (const auto& buffer : trackedAnimationParameters) {
        AnimatorCustomParameter p;
        if (!buffer->TryReadFromBuffer(seconds, p)) continue;
        switch (p.type) {
            case AnimatorControllerParameterType::Float: a->SetFloat(p.parameterHash, p.value); break;
            case AnimatorControllerParameterType::Int:
                a->SetInteger(p.parameterHash, static_cast<int>(p.value));
                break;
            case AnimatorControllerParameterType::Bool: a->SetBool(p.parameterHash, p.value != 0.0f); break;
            case AnimatorControllerParameterType::Trigger:
                // A trigger that was not set at the recorded moment is reset, so one raised later
                // cannot fire a transition in the moment shown.
                if (p.value != 0.0f) {
                    a->SetTrigger(p.parameterHash);
                } else {
                    a->ResetTrigger(p.parameterHash);
                }
                break;
        }
    }
}

// ---------------------------------------------------------------- audio

void RewindAbstract::TrackAudio() {
    AudioSource* source = audioSource.get();
    if (source == nullptr || !trackedAudioTimes) {
        if (FirstComplaint(Missing::AudioSource)) {
            Log::Error("Rewind on '" + gameObject()->name() +
                       "': no audio source found while audio tracking runs");
        }
        return;
    }
    // Applied before the new record is written, so that record continues from the rewound position
    // and not from wherever the muted source had played to. It is then cleared, or each later step
    // would jump back to the same time.
    if (_immediateRefreshAudioValues) {
        // A rewind has just ended: go on from the moment it showed.
        source->SetTime(_immediateRefreshAudioValues->time);
        source->pitch = _immediateRefreshAudioValues->trackedPitch;
        source->volume = _immediateRefreshAudioValues->trackedVolume;
        _immediateRefreshAudioValues.reset();
    }
    if (holdingAudio) {
        source->mute = muteBeforeHold;
        holdingAudio = false;
    }
    trackedAudioTimes->WriteLastValue(
        {source->time(), source->isPlaying(), source->enabled(), source->pitch, source->volume});
}

void RewindAbstract::RestoreAudio(float seconds) {
    AudioSource* source = audioSource.get();
    if (source == nullptr || !trackedAudioTimes) return;
    AudioTrackedData values;
    bool same = false;
    if (!trackedAudioTimes->TryReadFromBuffer(seconds, values, same)) return;
    // Stored before the early return below, so TrackAudio resumes from the last moment shown even
    // when that record was already applied.
    _immediateRefreshAudioValues = values;
    if (same) return;
    // The mute is saved once per hold, before it is forced on; saving it again would read true and
    // leave the sound muted afterwards.
    if (!holdingAudio) {
        muteBeforeHold = source->mute;
        holdingAudio = true;
    }
    if (source->enabled() != values.isEnabled) source->SetEnabled(values.isEnabled);
    if (values.isPlaying) {
        // Silent while rewinding; it resumes at the recorded position afterwards.
        source->mute = true;
        // A source that is disabled or on an inactive object is not asked to play.
        if (!source->isPlaying() && source->isActiveAndEnabled()) source->Play();
    } else if (source->isPlaying()) {
        source->Stop();
    }
}

// ---------------------------------------------------------------- particles

void RewindAbstract::InitializeParticles(const ParticlesSetting& setting) {
    // One warning is enough for the whole list, hence the break. The empty entry stays in the
    // list, so systems and buffers keep the same index.
    for (const Ref<ParticleSystem>& system : setting.particleSystems) {
        if (!system) {
            Log::Warning("Initialized particle system are missing data. Some particle systems are not filled.");
            break;
        }
    }
    // Filling the optional, even with an empty list, is what lets TrackParticles tell "never
    // initialised" from "initialised with nothing".
    particleSystemsData = setting.particleSystems;
    particleTimeLimiter = setting.particleTrackingLimit;
    particleResetTimeTo = setting.particleRestartFrom;
    for (std::size_t i = 0; i < setting.particleSystems.size(); ++i) {
        trackedParticleTimes.push_back(std::make_unique<CircularBuffer<ParticleTrackedData>>());
    }
    // Starts with an inactive record at time 0. TrackParticles adds a step only onto an active
    // record, so a system's first active step is recorded at 0 and the next at one step.
    for (auto& buffer : trackedParticleTimes) buffer->WriteLastValue({false, 0.0f});
}

void RewindAbstract::TrackParticles() {
    if (!particleSystemsData) {
        if (FirstComplaint(Missing::ParticlesUninitialized)) {
            Log::Error("Particles not initialized!!! Call InitializeParticles() before the tracking starts");
        }
        return;
    }
    if (particleSystemsData->empty()) {
        if (FirstComplaint(Missing::ParticlesEmpty)) {
            Log::Error("Rewind on '" + gameObject()->name() + "': the particle data to track was not filled in");
        }
        return;
    }
    const float step = Time::fixedDeltaTime;
    // Copied before it is cleared, so each system handled in this pass can resume and not just the
    // first.
    const bool resume = holdingParticles;
    holdingParticles = false;
    for (std::size_t i = 0; i < particleSystemsData->size() && i < trackedParticleTimes.size(); ++i) {
        ParticleSystem* system = (*particleSystemsData)[i].get();
        if (system == nullptr) {
            if (FirstComplaint(Missing::ParticleEntry)) {
                Log::Error("Particles Data not filled properly!!! Fill both the Particle System and Particle Main "
                           "Object fields for each element");
            }
            return;
        }
        // Restores leave the systems paused where they were re-simulated to.
        if (resume && system->isPaused()) system->Play(false);
        ParticleTrackedData values;
        values.isActive = system->gameObject()->activeInHierarchy();
        ParticleTrackedData last;
        // The time is counted here, not read from the system: it grows by one physics step while
        // the object stays active and starts again at 0 after an inactive record.
        if (values.isActive && trackedParticleTimes[i]->TryReadLastValue(last) && last.isActive) {
            values.particleTime = last.particleTime + step;
            // With a limit of 5 s, a restart time of 0 s and a step of 0.02 s, 4.99 becomes 5.01
            // and is recorded as 0. A time of exactly the limit is kept.
            if (values.particleTime > particleTimeLimiter) values.particleTime = particleResetTimeTo;
        }
        trackedParticleTimes[i]->WriteLastValue(values);
    }
}

void RewindAbstract::RestoreParticles(float seconds) {
    if (!particleSystemsData) return;
    for (std::size_t i = 0; i < particleSystemsData->size() && i < trackedParticleTimes.size(); ++i) {
        ParticleSystem* system = (*particleSystemsData)[i].get();
        ParticleTrackedData values;
        bool same = false;
        // An unchanged record is skipped because Simulate runs the system again from its start,
        // which costs more the later the recorded time is.
        if (!trackedParticleTimes[i]->TryReadFromBuffer(seconds, values, same) || same) continue;
        if (system == nullptr || !system->gameObject()->activeInHierarchy()) continue;
        // From the start of a run to the recorded time, this system alone.
        system->Simulate(values.particleTime, false, true);
        // Tells the next TrackParticles that systems may have been left paused and need to be
        // played again.
        holdingParticles = true;
    }
}

}  // namespace fc
