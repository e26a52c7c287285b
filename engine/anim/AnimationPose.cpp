/*
 * Holds keyed bone tracks and samples them at a normalised time. Key() keeps each track sorted,
 * which Bracket() relies on to find the two keys around a time; both samplers then blend that pair
 * by the eased fraction.
 */
#include "engine/anim/AnimationPose.h"

#include "engine/platform/Log.h"

#include <algorithm>
#include <cmath>

namespace fc {

PoseTrack::PoseTrack(std::string_view bone, PoseProperty property, KeyInterpolation interpolation)
    : boneName(bone), drives(property), easing(interpolation) {}

PoseTrack& PoseTrack::Key(float time, const Vector3& value) {
    if (!std::isfinite(time)) {
        Log::Warning("Pose track '" + boneName + "': key time is not a number; key ignored");
        return *this;
    }
    if (time < 0.0f || time > 1.0f) {
        Log::Warning("Pose track '" + boneName + "': key time " + std::to_string(time) + " is outside 0..1; clamped");
        time = Mathf::Clamp01(time);
    }
    // The angles are converted once here, so sampling a rotation needs no Euler conversion.
    PoseKey key{time, value, Quaternion::Euler(value)};
    // A key with an equal time goes after the existing one. Two keys at 0.5 thus make a jump, and
    // sampling at exactly 0.5 starts from the later.
    auto at =
        std::upper_bound(keyList.begin(), keyList.end(), time, [](float t, const PoseKey& k) { return t < k.time; });
    keyList.insert(at, key);
    return *this;
}

void PoseTrack::Bracket(float t, int& from, int& to, float& fraction) const {
    const int count = static_cast<int>(keyList.size());
    from = to = 0;
    fraction = 0.0f;
    if (count <= 1 || t <= keyList.front().time) return;
    if (t >= keyList.back().time) {
        from = to = count - 1;
        return;
    }
    // Few keys per track: a linear walk beats a search.
    int next = 1;
    while (next < count - 1 && keyList[next].time <= t) ++next;
    // With keys at 0, 0.4 and 1, t = 0.7 lies between the last two and gives 0.3 / 0.6 = 0.5
    // before easing.
    from = next - 1;
    to = next;
    const float span = keyList[to].time - keyList[from].time;
    const float raw = span > 0.0f ? (t - keyList[from].time) / span : 1.0f;
    fraction = EaseKeyFraction(easing, raw);
}

Vector3 PoseTrack::SampleVector(float t) const {
    if (keyList.empty()) return Vector3::zero;
    int from = 0, to = 0;
    float fraction = 0.0f;
    Bracket(t, from, to, fraction);
    return Vector3::LerpUnclamped(keyList[from].value, keyList[to].value, fraction);
}

Quaternion PoseTrack::SampleRotation(float t) const {
    if (keyList.empty()) return Quaternion::identity;
    int from = 0, to = 0;
    float fraction = 0.0f;
    Bracket(t, from, to, fraction);
    return Quaternion::Slerp(keyList[from].rotation, keyList[to].rotation, fraction);
}

PoseTrack& AnimationPose::Track(std::string_view bone, PoseProperty property, KeyInterpolation interpolation) {
    // A deque does not move its elements when it grows at the back, which keeps earlier returned
    // references valid.
    return trackList.emplace_back(bone, property, interpolation);
}

}  // namespace fc
