/*
 * Moves a timeline's clock forward, sends the signals it passes and applies the tracks at the new
 * time. Advance is the per-frame entry: FireUpTo sends signals, EvaluateTracks sets objects,
 * cameras and voices, and Wrap repeats the signal part for loops. Signals, events and activations
 * run other code that may stop, restart or move this director, so the playing methods keep a copy
 * of generation and give up when it no longer matches. Play records object and camera state before
 * its first evaluation, and Stop puts it back from those records.
 */
#include "engine/anim/PlayableDirector.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

namespace fc {

namespace {

// A frame that spans more loops than this skips the rest (their signals
// would all fire at once anyway).
constexpr int maxWrapsPerStep = 16;

// How far a voice may drift from the director's time before it is put back
// (a voice starts its clock the frame after it starts).
constexpr double audioDriftSeconds = 0.15;

// The tolerance absorbs float rounding: a time scale of 0.99995 counts as real speed, 0.999 does
// not. EvaluateAudio mutes the voices while this is false.
bool AtRealSpeed() { return std::fabs(Time::timeScale - 1.0f) < 1e-4f; }

AudioListener* ListenerOf(Camera* camera) { return camera ? camera->GetComponent<AudioListener>() : nullptr; }

}  // namespace

PlayableDirector::~PlayableDirector() {
    if (system) system->Unregister(*this);
}

void PlayableDirector::OnEnable() {
    Engine* engine = Engine::Current();
    AnimationSystem* animation = engine ? engine->GetOrAddSubsystem<AnimationSystem>() : nullptr;
    if (animation) animation->Register(*this);
    // OnDisable stops the director, so switching its object off and on plays from initialTime
    // again instead of resuming.
    if (playOnAwake && asset) Play();
}

void PlayableDirector::OnDisable() {
    Stop();
    if (system) system->Unregister(*this);
}

void PlayableDirector::SetPlayableAsset(std::shared_ptr<TimelineAsset> value) {
    // Has to run while asset is still the old one, because stopping the voices and restoring the
    // objects both read its tracks.
    Stop();
    asset = std::move(value);
    // No real count is negative, so -1 makes the next RefreshSignals rebuild even if the new asset
    // has as many signals as the old one.
    indexedSignalCount = -1;
}

void PlayableDirector::Play(std::shared_ptr<TimelineAsset> value) {
    SetPlayableAsset(std::move(value));
    Play();
}

void PlayableDirector::Play() {
    if (!asset) {
        if (!loggedNoAsset)
            Log::Warning("PlayableDirector on '" + gameObject()->name() + "' has no timeline; Play ignored");
        // Stays set, so repeated calls to Play without a timeline log one warning only.
        loggedNoAsset = true;
        return;
    }
    if (run == Run::Playing) return;
    if (run == Run::Paused) {
        Resume();
        return;
    }
    // Handlers run below may replace the asset; this copy keeps the tracks alive until Play
    // returns.
    const std::shared_ptr<TimelineAsset> keep = asset;
    RebuildSignals();
    ResetAppliedClips();
    // Both captures must come before EvaluateTracks, which changes the very flags and tags they
    // record.
    CapturePrePlayState();
    CaptureCameras();
    const double start = std::isfinite(initialTime) ? initialTime : 0.0;
    // An initialTime of 5 on a timeline of 3 seconds starts at 3. The inner max keeps the upper
    // bound from falling below 0, which std::clamp does not allow.
    currentTime = std::clamp(start, 0.0, std::max(0.0, asset->duration()));
    run = Run::Playing;
    const int gen = ++generation;
    // Inclusive, so a signal exactly at the start time is still ahead of the cursor and goes out
    // at the end of Play; earlier ones are skipped.
    signalCursor = FirstSignalFrom(currentTime, true);
    // Applied before the first signals go out, so their receivers find the objects as the timeline
    // shows them at the start.
    EvaluateTracks();
    if (gen != generation) return;
    played.Invoke(*this);
    // Pause leaves generation alone, so run is tested as well. If a handler paused here, the start
    // signals wait at the cursor for the first Advance after Resume.
    if (gen != generation || run != Run::Playing) return;
    FireUpTo(currentTime, gen);
}

void PlayableDirector::Pause() {
    if (run != Run::Playing) return;
    run = Run::Paused;
    PauseAudio(true);
    paused.Invoke(*this);
}

void PlayableDirector::Resume() {
    if (run != Run::Paused) return;
    run = Run::Playing;
    PauseAudio(false);
    played.Invoke(*this);
}

void PlayableDirector::Stop() {
    if (run == Run::Stopped) return;
    // Set before anything is restored: switching objects off can lead back here through OnDisable,
    // and that inner call then returns at once.
    run = Run::Stopped;
    ++generation;
    StopAudio();
    RestorePrePlayState();
    RestoreCameras();
    // Must be read before the fill below clears the shots.
    const bool hadShot = std::any_of(appliedShots.begin(), appliedShots.end(), [](int shot) { return shot >= 0; });
    std::fill(appliedShots.begin(), appliedShots.end(), -1);
    ResetAppliedClips();
    currentTime = std::isfinite(initialTime) ? std::max(0.0, initialTime) : 0.0;
    const Engine* engine = Engine::Current();
    if (unloading || (engine && engine->isShuttingDown())) return;
    if (hadShot) cameraCut.Invoke(nullptr);  // the view is the scene's again
    stopped.Invoke(*this);
}

void PlayableDirector::Evaluate() {
    // Also works on a stopped director, but then nothing is captured first, and Stop returns
    // early, so the changes stay.
    if (asset) EvaluateTracks();
}

void PlayableDirector::SetTime(double seconds) {
    if (!std::isfinite(seconds)) {
        Log::Warning("PlayableDirector on '" + gameObject()->name() + "': time is not a number; ignored");
        return;
    }
    currentTime = std::clamp(seconds, 0.0, std::max(0.0, duration()));
    // A time set while stopped matters to Evaluate only, since Play starts over at initialTime.
    if (run == Run::Stopped || !asset) return;
    // Makes a FireUpTo further up the call stack give up, so a signal handler that jumps is not
    // overruled by the frame it interrupted.
    ++generation;
    RefreshSignals();
    // Exclusive: with signals at 2, 4, 4 and 6, a jump to 4 puts the cursor on the one at 6.
    signalCursor = FirstSignalFrom(currentTime, false);
    // The voices start again at the new offset.
    StopAudio();
    // Without this, an animation clip covering both the old and new time would not restart, and a
    // transform clip jumped out of would still write its last pose.
    ResetAppliedClips();
    const int gen = generation;
    EvaluateTracks();
    // EvaluateAudio starts voices whether or not the director is paused, so they are held again
    // here.
    if (gen == generation && run == Run::Paused) PauseAudio(true);
}

void PlayableDirector::SetSpeed(float value) {
    if (!std::isfinite(value) || value < 0.0f) {
        Log::Warning("PlayableDirector on '" + gameObject()->name() + "': speed " + std::to_string(value) +
                     " is not a forward speed; ignored");
        return;
    }
    playSpeed = value;
}

void PlayableDirector::PrepareForUnload() {
    unloading = true;
    // Also marks the voices as not sounding, so the later Stop touches no audio source.
    StopAudio();
    prePlay.clear();
    cameraPrePlay.clear();
}

// ---- playing ----

void PlayableDirector::Advance(float deltaTime) {
    if (run != Run::Playing || !asset) return;
    const std::shared_ptr<TimelineAsset> keep = asset;
    RefreshSignals();
    const double step = static_cast<double>(deltaTime) * playSpeed;
    // Written as a negated test so that NaN is turned away along with zero and negative steps.
    if (!(step > 0.0) || !std::isfinite(step)) return;
    const double end = asset->duration();
    const double target = currentTime + step;
    const int gen = generation;
    // Landing exactly on the end counts as reaching it and is handled below.
    if (target < end) {
        // Signals go out before the tracks move. On false, the time and state the handler left
        // behind must stand, so nothing more is written.
        if (!FireUpTo(target, gen)) return;
        currentTime = target;
        EvaluateTracks();
        return;
    }
    if (extrapolationMode == DirectorWrapMode::Loop && end > 0.0) {
        Wrap(target, end, gen);
        return;
    }
    // With a duration of 10, a time of 9.9 and a step of 0.3, signals up to 10 fire and the tracks
    // are applied at 10, not 10.2. In Hold mode later frames come back here and stay at 10.
    if (!FireUpTo(end, gen)) return;
    currentTime = end;
    EvaluateTracks();
    // The generation test keeps this Stop from ending a playback that was started anew during
    // EvaluateTracks.
    if (extrapolationMode == DirectorWrapMode::None && gen == generation) Stop();
}

// Takes off one length per pass and sends that loop's signals. With an end of 4 and a target of 9
// it fires up to 4 twice, then up to 1, and applies the tracks once, at 1.
void PlayableDirector::Wrap(double target, double end, int gen) {
    for (int wraps = 0; target >= end; ++wraps) {
        if (!FireUpTo(end, gen)) return;
        target -= end;
        // After 16 passes the remainder is brought below end in one go, which ends the loop.
        if (wraps + 1 >= maxWrapsPerStep) target = std::fmod(target, end);
        currentTime = 0.0;
        signalCursor = 0;
        // A clip in progress has the same index in every loop, so without the reset an animation
        // would not start again.
        ResetAppliedClips();
    }
    if (!FireUpTo(target, gen)) return;
    currentTime = target;
    EvaluateTracks();
}

bool PlayableDirector::FireUpTo(double limit, int gen) {
    while (signalCursor < signals.size() && signals[signalCursor].time <= limit) {
        // Copied, and the cursor moved on, before the call: a handler can cause the list to be
        // rebuilt, and the signal must not be sent twice.
        const SignalEntry entry = signals[signalCursor++];
        currentTime = entry.time;  // the handler sees the signal's own time
        Send(entry);
        // A changed generation means stopped, restarted or jumped, so the time now belongs to the
        // handler. A plain pause shows only in run.
        if (gen != generation) return false;
        if (run != Run::Playing) {
            // Paused by the signal: hold there, the later ones wait for Resume.
            EvaluateTracks();
            return false;
        }
    }
    return true;
}

// Entries hold indexes rather than pointers, so both are checked against the asset's present
// tracks before use.
void PlayableDirector::Send(const SignalEntry& entry) const {
    const auto& tracks = asset->signalTracks();
    if (entry.track >= static_cast<int>(tracks.size())) return;
    const SignalTrack& track = tracks[static_cast<std::size_t>(entry.track)];
    if (entry.signal >= static_cast<int>(track.signals().size())) return;
    GameObject* receiver = track.receiver.get();
    if (!receiver) return;  // destroyed since the timeline was built
    const SignalTrack::Signal& signal = track.signals()[static_cast<std::size_t>(entry.signal)];
    receiver->SendMessage(signal.method, signal.argument);
}

// ---- signals ----

void PlayableDirector::RebuildSignals() {
    signals.clear();
    const auto& tracks = asset->signalTracks();
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        const auto& list = tracks[t].signals();
        for (std::size_t s = 0; s < list.size(); ++s) {
            signals.push_back({static_cast<int>(t), static_cast<int>(s), list[s].time});
        }
    }
    // A stable sort keeps signals of equal time in track order, and within a track in the order
    // they were added.
    std::stable_sort(signals.begin(), signals.end(),
                     [](const SignalEntry& a, const SignalEntry& b) { return a.time < b.time; });
    indexedSignalCount = asset->signalCount();
}

// Signals added while playing join in; those already behind the time never fire.
void PlayableDirector::RefreshSignals() {
    if (asset->signalCount() == indexedSignalCount) return;
    RebuildSignals();
    // New entries shift the positions, so the old cursor would point at a different signal.
    signalCursor = FirstSignalFrom(currentTime, false);
}

// Needs signals sorted by time. For times 1, 2, 2, 5 and a time of 2, inclusive gives index 1 and
// exclusive gives 3. Past the last signal it gives the size, which FireUpTo takes as nothing left.
std::size_t PlayableDirector::FirstSignalFrom(double time, bool inclusive) const {
    auto it = inclusive ? std::lower_bound(signals.begin(), signals.end(), time,
                                           [](const SignalEntry& e, double t) { return e.time < t; })
                        : std::upper_bound(signals.begin(), signals.end(), time,
                                           [](double t, const SignalEntry& e) { return t < e.time; });
    return static_cast<std::size_t>(it - signals.begin());
}

// ---- tracks ----

void PlayableDirector::EvaluateTracks() {
    // SetActive below can run code that swaps the asset; this keeps the tracks being looped over
    // alive.
    const std::shared_ptr<TimelineAsset> keep = asset;
    const int gen = generation;
    const double end = asset->duration();
    for (const ActivationTrack& track : asset->activationTracks()) {
        GameObject* target = track.target.get();
        if (!target) continue;
        const bool on = track.IsActiveAt(currentTime, end);
        if (target->activeSelf() == on) continue;
        target->SetActive(on);
        // Switching objects runs their OnEnable/OnDisable, which may stop this director.
        if (gen != generation) return;
    }
    // Activation comes first, so a camera or audio source switched on at this time is already on
    // when its own track is applied.
    EvaluateTransforms();
    EvaluateCameras();
    EvaluateAudio();
    const auto& animations = asset->animationTracks();
    if (appliedClips.size() != animations.size()) appliedClips.resize(animations.size(), -1);
    for (std::size_t i = 0; i < animations.size(); ++i) {
        const int clip = animations[i].ClipAt(currentTime);
        if (clip == appliedClips[i]) continue;
        // The -1 of a gap is stored too, so entering the same clip again later starts it again.
        appliedClips[i] = clip;
        if (clip >= 0) animations[i].Start(clip, currentTime);
    }
}

// Voices and shots are not covered: StopAudio resets the former, Stop and CaptureCameras the
// latter.
void PlayableDirector::ResetAppliedClips() {
    std::fill(appliedClips.begin(), appliedClips.end(), -1);
    std::fill(appliedTransformClips.begin(), appliedTransformClips.end(), -1);
}

// Inside a clip the track writes its pose; leaving one forward it lands the
// clip's last pose once; elsewhere it leaves the object alone.
void PlayableDirector::EvaluateTransforms() {
    const auto& tracks = asset->transformTracks();
    if (appliedTransformClips.size() != tracks.size()) appliedTransformClips.resize(tracks.size(), -1);
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const TransformTrack& track = tracks[i];
        const int clip = track.ClipAt(currentTime);
        // With a single clip from 2 to 5, a frame going from 4.9 to 5.3 finds no clip now but the
        // old one here, and applies the pose at 5. Otherwise the object would rest at its 4.9
        // pose.
        const int last = appliedTransformClips[i];
        if (clip >= 0) {
            track.Apply(currentTime);
        } else if (last >= 0 && currentTime > track.ClipEnd(last)) {
            track.Apply(track.ClipEnd(last));
        }
        appliedTransformClips[i] = clip;
    }
}

// ---- audio tracks ----

void PlayableDirector::EvaluateAudio() {
    const auto& tracks = asset->audioTracks();
    if (audioStates.size() != tracks.size()) audioStates.resize(tracks.size());
    const double end = asset->duration();
    const bool muted = !AtRealSpeed();
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const AudioTrack& track = tracks[i];
        AudioSource* source = track.source.get();
        if (!source) continue;
        AudioState& state = audioStates[i];
        const int clip = track.ClipAt(currentTime, end);
        const double offset = track.OffsetAt(clip, currentTime);
        if (clip != state.clip) {
            if (state.clip >= 0) source->Stop();
            // Cleared before the enabled test, so a source that is still off differs from the
            // wanted clip next time and is tried again.
            state.clip = -1;
            // A source switched on later in the same activation (a child of
            // the director's object) starts at the next evaluation.
            if (clip < 0 || !source->isActiveAndEnabled()) continue;
            state.clip = clip;
            const AudioTrack::Clip& c = track.clips()[static_cast<std::size_t>(clip)];
            source->clip = c.clip;
            source->loop = c.loop;
            source->volume = c.volume;
            source->mute = muted;
            source->Play();
            // Skips into the clip, so a voice entered late is in step with the timeline.
            source->SetTime(static_cast<float>(offset));
            continue;
        }
        if (clip < 0) continue;
        source->mute = muted;
        // Muted voices are not corrected; the first evaluation back at real speed sees the drift
        // that built up. A voice that is no longer playing is left alone.
        if (muted || run != Run::Playing || !source->isPlaying()) continue;
        double drift = std::fabs(static_cast<double>(source->time()) - offset);
        const double length = track.clips()[static_cast<std::size_t>(clip)].clip->length();
        // Measures the short way round a loop: in a clip of 10 seconds, a voice at 9.95 against an
        // offset of 0.05 is 0.1 apart, not 9.9, and needs no correction.
        if (track.clips()[static_cast<std::size_t>(clip)].loop) drift = std::min(drift, length - drift);
        if (drift > audioDriftSeconds) source->SetTime(static_cast<float>(offset));
    }
}

void PlayableDirector::StopAudio() {
    if (!asset) return;
    const auto& tracks = asset->audioTracks();
    // The states were sized at the last evaluation, and tracks may have been added since.
    const std::size_t count = std::min(tracks.size(), audioStates.size());
    for (std::size_t i = 0; i < count; ++i) {
        AudioSource* source = tracks[i].source.get();
        // Only voices this director started are stopped; a source playing something else keeps
        // sounding.
        if (audioStates[i].clip >= 0 && source && !source->isDestroying()) source->Stop();
        audioStates[i].clip = -1;
    }
}

void PlayableDirector::PauseAudio(bool pause) {
    if (!asset) return;
    const auto& tracks = asset->audioTracks();
    const std::size_t count = std::min(tracks.size(), audioStates.size());
    for (std::size_t i = 0; i < count; ++i) {
        AudioSource* source = tracks[i].source.get();
        // The clip index is kept through a pause, so an evaluation meanwhile does not start the
        // clip a second time.
        if (audioStates[i].clip < 0 || !source) continue;
        if (pause) {
            source->Pause();
        } else {
            source->UnPause();
        }
    }
}

// ---- camera tracks ----

void PlayableDirector::EvaluateCameras() {
    const auto& tracks = asset->cameraTracks();
    if (appliedShots.size() != tracks.size()) appliedShots.resize(tracks.size(), -1);
    const double end = asset->duration();
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const CameraTrack& track = tracks[i];
        const int shot = track.ShotAt(currentTime, end);
        // Null also when the shot's camera has been destroyed; the cut still happens, with no
        // camera taking over.
        Camera* live = shot >= 0 ? track.shots()[static_cast<std::size_t>(shot)].camera.get() : nullptr;
        if (shot != appliedShots[i]) {
            appliedShots[i] = shot;
            if (shot < 0) {
                RestoreCameras();
            } else {
                for (Camera* camera : track.Cameras()) {
                    if (camera == live) continue;
                    camera->SetEnabled(false);
                    camera->gameObject()->SetTag("Untagged");
                    if (AudioListener* ear = ListenerOf(camera)) ear->SetEnabled(false);
                }
                if (live) TakeOver(live);
            }
            cameraCut.Invoke(live);
        }
        float degrees = 0.0f;
        // Runs on each evaluation rather than only on cuts, so the field of view can change during
        // a shot.
        if (live && track.FieldOfViewAt(currentTime, degrees)) live->fieldOfView = degrees;
    }
}

// cameraPrePlay lists the cameras found on the camera tracks at Play, which tells them from the
// scene's own.
bool PlayableDirector::IsShotCamera(const Camera* camera) const {
    for (const CameraPrePlay& c : cameraPrePlay) {
        if (c.camera.get() == camera) return true;
    }
    return false;
}

// The live shot becomes the main camera and the ear: whatever main camera and
// listener the scene had step aside until the shot ends.
void PlayableDirector::TakeOver(Camera* live) {
    live->gameObject()->SetTag("MainCamera");
    live->SetEnabled(true);
    // Untagging one main camera may bring up another, so this repeats, at most 8 times. Shot
    // cameras end the search because cameraPrePlay already restores them.
    for (int guard = 0; guard < 8; ++guard) {
        Camera* main = Camera::main();
        if (!main || main == live || IsShotCamera(main)) break;
        main->gameObject()->SetTag("Untagged");
        borrowedCameras.emplace_back(main);
    }
    AudioListener* ear = ListenerOf(live);
    // A shot camera without a listener leaves the scene's listener in place.
    if (!ear) return;
    if (AudioSystem* audio = AudioSystem::Get()) {
        for (int guard = 0; guard < 8; ++guard) {
            AudioListener* hearing = audio->listener();
            if (!hearing || hearing == ear || IsShotCamera(hearing->GetComponent<Camera>())) break;
            hearing->SetEnabled(false);
            borrowedListeners.emplace_back(hearing);
        }
    }
    ear->SetEnabled(true);
}

void PlayableDirector::CaptureCameras() {
    cameraPrePlay.clear();
    for (const CameraTrack& track : asset->cameraTracks()) {
        for (Camera* camera : track.Cameras()) {
            const AudioListener* ear = ListenerOf(camera);
            cameraPrePlay.push_back({camera, camera->enabled(), ear && ear->enabled(), camera->gameObject()->tag()});
        }
    }
    // Makes the first shot count as a cut even if the last playback ended on the same index.
    std::fill(appliedShots.begin(), appliedShots.end(), -1);
}

void PlayableDirector::RestoreCameras() {
    Engine* engine = Engine::Current();
    if (unloading || (engine && engine->isShuttingDown())) {
        borrowedCameras.clear();
        borrowedListeners.clear();
        return;
    }
    // cameraPrePlay is not cleared afterwards: this also runs between shots, and the next shot and
    // the final Stop need it again.
    for (const CameraPrePlay& before : cameraPrePlay) {
        Camera* camera = before.camera.get();
        if (!camera || camera->isDestroying()) continue;
        camera->SetEnabled(before.enabled);
        camera->gameObject()->SetTag(before.tag);
        if (AudioListener* ear = ListenerOf(camera)) ear->SetEnabled(before.listenerEnabled);
    }
    for (const Ref<Camera>& camera : borrowedCameras) {
        if (camera && !camera->isDestroying()) camera->gameObject()->SetTag("MainCamera");
    }
    for (const Ref<AudioListener>& ear : borrowedListeners) {
        if (ear && !ear->isDestroying()) ear->SetEnabled(true);
    }
    borrowedCameras.clear();
    borrowedListeners.clear();
}

void PlayableDirector::CapturePrePlayState() {
    prePlay.clear();
    for (const ActivationTrack& track : asset->activationTracks()) {
        GameObject* target = track.target.get();
        // A missing target gets an entry too, because RestorePrePlayState pairs entries with
        // tracks by index.
        prePlay.push_back({target, target && target->activeSelf()});
    }
}

void PlayableDirector::RestorePrePlayState() {
    Engine* engine = Engine::Current();
    if (!asset || unloading || (engine && engine->isShuttingDown())) {
        prePlay.clear();
        return;
    }
    const std::shared_ptr<TimelineAsset> keep = asset;
    const auto& tracks = asset->activationTracks();
    // Tracks added during playback have no recorded state and are left alone.
    const std::size_t count = std::min(prePlay.size(), tracks.size());
    for (std::size_t i = 0; i < count; ++i) {
        GameObject* target = prePlay[i].target.get();
        if (!target || target->isDestroying()) continue;
        switch (tracks[i].postPlayback) {
            case ActivationPostPlayback::Revert:
                target->SetActive(prePlay[i].wasActive);
                break;
            case ActivationPostPlayback::Active:
                target->SetActive(true);
                break;
            case ActivationPostPlayback::Inactive:
                target->SetActive(false);
                break;
            case ActivationPostPlayback::LeaveAsIs:
                break;
        }
    }
    prePlay.clear();
}

}  // namespace fc
