/*
 * Stores the tracks of one timeline, works out its length and counts its signals, a count
 * PlayableDirector compares to notice additions.
 */
#include "engine/anim/TimelineAsset.h"

#include "engine/platform/Log.h"

#include <algorithm>
#include <cmath>

namespace fc {

TimelineAsset::TimelineAsset(std::string_view name) : assetName(name) {}

std::shared_ptr<TimelineAsset> TimelineAsset::Create(std::string_view name) {
    return std::make_shared<TimelineAsset>(name);
}

double TimelineAsset::duration() const {
    // Zero stands for unset. Otherwise the length is worked out on each call: clips ending at 12
    // and a signal at 40 give 40, and no tracks give 0.
    if (fixedDuration > 0.0) return fixedDuration;
    double last = 0.0;
    for (const ActivationTrack& t : activations) last = std::max(last, t.end());
    for (const TransformTrack& t : transforms) last = std::max(last, t.end());
    for (const AnimationTrack& t : animations) last = std::max(last, t.end());
    for (const SignalTrack& t : signalList) last = std::max(last, t.end());
    for (const AudioTrack& t : audios) last = std::max(last, t.end());
    for (const CameraTrack& t : cameras) last = std::max(last, t.end());
    return last;
}

void TimelineAsset::SetDuration(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0.0) {
        Log::Warning("Timeline '" + assetName + "': duration " + std::to_string(seconds) +
                     " is not a length of time; the tracks decide it");
        // A bad value also drops a duration set earlier.
        seconds = 0.0;
    }
    fixedDuration = seconds;
}

// Adding at the end of a deque moves no existing element, so a track reference kept by the caller
// survives later additions; a vector could reallocate and break it.
ActivationTrack& TimelineAsset::AddActivationTrack(GameObject* target) { return activations.emplace_back(target); }
TransformTrack& TimelineAsset::AddTransformTrack(Transform* target) { return transforms.emplace_back(target); }
AnimationTrack& TimelineAsset::AddAnimationTrack(Animator* target) { return animations.emplace_back(target); }
SignalTrack& TimelineAsset::AddSignalTrack(GameObject* receiver) { return signalList.emplace_back(receiver); }
AudioTrack& TimelineAsset::AddAudioTrack(AudioSource* source) { return audios.emplace_back(source); }
CameraTrack& TimelineAsset::AddCameraTrack() { return cameras.emplace_back(); }

int TimelineAsset::signalCount() const {
    int count = 0;
    for (const SignalTrack& t : signalList) count += static_cast<int>(t.signals().size());
    return count;
}

}  // namespace fc
