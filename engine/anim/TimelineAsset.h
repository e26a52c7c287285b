#pragma once

#include "engine/anim/ActivationTrack.h"
#include "engine/anim/AnimationTrack.h"
#include "engine/anim/AudioTrack.h"
#include "engine/anim/CameraTrack.h"
#include "engine/anim/SignalTrack.h"
#include "engine/anim/TransformTrack.h"

#include <deque>
#include <memory>
#include <string>
#include <string_view>

namespace fc {

class Animator;
class AudioSource;
class GameObject;
class Transform;

// A cutscene: tracks on one time line, played by a PlayableDirector. Built in
// code by the scene that owns the objects it moves (tracks hold Refs to them):
//
//     auto intro = TimelineAsset::Create("Intro");
//     intro->SetDuration(80.0);
//     intro->AddActivationTrack(candidates).AddClip(0.0, 12.0);
//     intro->AddTransformTrack(camera->transform()).AddKey(0.0, a, eulerA).AddKey(6.0, b, eulerB);
//     intro->AddAnimationTrack(drillSoldier).AddClip(2.0, "Walk", 0.2f);
//     intro->AddSignalTrack(handler).AddSignal(40.0, "PauseLvl1Animation")
//                                  .AddSignal(40.0, "ToogleTpsController", true);
//     director->SetPlayableAsset(intro);
//
// Tracks are owned by the asset; the references returned stay valid as more are added.
class TimelineAsset {
public:
    explicit TimelineAsset(std::string_view name = "Timeline");
    static std::shared_ptr<TimelineAsset> Create(std::string_view name);

    const std::string& name() const { return assetName; }
    // Seconds. Unset (or 0): the end of the last clip, key or signal.
    double duration() const;
    void SetDuration(double seconds);

    ActivationTrack& AddActivationTrack(GameObject* target);
    TransformTrack& AddTransformTrack(Transform* target);
    AnimationTrack& AddAnimationTrack(Animator* target);
    SignalTrack& AddSignalTrack(GameObject* receiver);
    AudioTrack& AddAudioTrack(AudioSource* source);
    CameraTrack& AddCameraTrack();

    const std::deque<ActivationTrack>& activationTracks() const { return activations; }
    const std::deque<TransformTrack>& transformTracks() const { return transforms; }
    const std::deque<AnimationTrack>& animationTracks() const { return animations; }
    const std::deque<SignalTrack>& signalTracks() const { return signalList; }
    const std::deque<AudioTrack>& audioTracks() const { return audios; }
    const std::deque<CameraTrack>& cameraTracks() const { return cameras; }
    std::deque<ActivationTrack>& activationTracks() { return activations; }
    std::deque<TransformTrack>& transformTracks() { return transforms; }
    std::deque<AnimationTrack>& animationTracks() { return animations; }
    std::deque<SignalTrack>& signalTracks() { return signalList; }
    std::deque<AudioTrack>& audioTracks() { return audios; }
    std::deque<CameraTrack>& cameraTracks() { return cameras; }
    // Signals on every signal track (the director notices when it changes).
    int signalCount() const;

private:
    std::string assetName;
    double fixedDuration = 0.0;
    std::deque<ActivationTrack> activations;
    std::deque<TransformTrack> transforms;
    std::deque<AnimationTrack> animations;
    std::deque<SignalTrack> signalList;
    std::deque<AudioTrack> audios;
    std::deque<CameraTrack> cameras;
};

}  // namespace fc
