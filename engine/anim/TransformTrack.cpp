/*
 * Holds keyed poses sorted by time and clips sorted by start, and turns a timeline time into a
 * pose for one transform. AddKey and AddClip sort on insertion, and the lookups rely on that order
 * when they read the front, the back or search between. Sample and Apply do not look at the clips,
 * so a caller that wants the track idle outside them has to ask ClipAt first.
 */
#include "engine/anim/TransformTrack.h"

#include "engine/core/Transform.h"
#include "engine/platform/Log.h"

#include <algorithm>
#include <cmath>

namespace fc {

TransformTrack::TransformTrack(Transform* target) : target(target) {}

TransformTrack& TransformTrack::AddKey(double time, const Vector3& position, const Vector3& eulerDegrees) {
    return AddKey(time, position, Quaternion::Euler(eulerDegrees));
}

TransformTrack& TransformTrack::AddKey(double time, const Vector3& position, const Quaternion& rotation) {
    if (!std::isfinite(time) || time < 0.0) {
        Log::Warning("Transform track: key time " + std::to_string(time) + " is not on the timeline; ignored");
        return *this;
    }
    Key key{time, position, rotation.normalized()};
    // A key with an equal time goes after the existing one. With keys at 1, 2, 2 and 3, the pose
    // moves towards the first key at 2, then jumps to the second on reaching 2.
    auto at = std::upper_bound(keyList.begin(), keyList.end(), time, [](double t, const Key& k) { return t < k.time; });
    keyList.insert(at, key);
    return *this;
}

TransformTrack& TransformTrack::AddClip(double start, double end) {
    // NaN fails every comparison, so only the finite test keeps it out of the sorted list. A clip
    // with start equal to end is accepted and holds a single moment.
    if (!std::isfinite(start) || !std::isfinite(end) || start < 0.0 || end < start) {
        Log::Warning("Transform track: clip " + std::to_string(start) + " to " + std::to_string(end) +
                     " is not on the timeline; ignored");
        return *this;
    }
    auto at = std::upper_bound(clipList.begin(), clipList.end(), start,
                               [](double t, const Clip& c) { return t < c.start; });
    clipList.insert(at, Clip{start, end});
    return *this;
}

int TransformTrack::ClipAt(double time) const {
    if (keyList.empty()) return -1;
    if (clipList.empty()) return time >= keyList.front().time && time <= keyList.back().time ? 0 : -1;
    // Both ends count as inside and the earliest start wins, so with clips 0 to 2 and 2 to 4, time
    // 2 gives index 0.
    for (std::size_t i = 0; i < clipList.size(); ++i) {
        if (time >= clipList[i].start && time <= clipList[i].end) return static_cast<int>(i);
    }
    return -1;
}

double TransformTrack::ClipEnd(int index) const {
    // Without clips the index is not checked, because the key span stands in as the one clip.
    if (clipList.empty()) return keyList.empty() ? 0.0 : keyList.back().time;
    if (index < 0 || index >= static_cast<int>(clipList.size())) return 0.0;
    return clipList[static_cast<std::size_t>(index)].end;
}

double TransformTrack::end() const {
    double last = keyList.empty() ? 0.0 : keyList.back().time;
    // Sorting by start says nothing about the ends: with clips 0 to 10 and 2 to 4, the first one
    // ends last. A clip may also run past the last key.
    for (const Clip& c : clipList) last = std::max(last, c.end);
    return last;
}

bool TransformTrack::Sample(double time, Vector3& position, Quaternion& rotation) const {
    if (keyList.empty()) return false;
    if (time <= keyList.front().time || keyList.size() == 1) {
        position = keyList.front().position;
        rotation = keyList.front().rotation;
        return true;
    }
    if (time >= keyList.back().time) {
        position = keyList.back().position;
        rotation = keyList.back().rotation;
        return true;
    }
    // The time now lies strictly between the first and last keys, so the search can return neither
    // begin nor end, and both neighbours exist.
    auto next =
        std::upper_bound(keyList.begin(), keyList.end(), time, [](double t, const Key& k) { return t < k.time; });
    const Key& b = *next;
    const Key& a = *(next - 1);
    const double span = b.time - a.time;
    // With keys at 2 and 6, time 3 gives (3 - 2) / 4 = 0.25, which is then eased.
    const float raw = span > 0.0 ? static_cast<float>((time - a.time) / span) : 1.0f;
    const float t = EaseKeyFraction(interpolation, raw);
    position = Vector3::LerpUnclamped(a.position, b.position, t);
    rotation = Quaternion::Slerp(a.rotation, b.rotation, t);
    return true;
}

void TransformTrack::Apply(double time) const {
    Transform* t = target.get();
    if (!t) return;
    Vector3 position;
    Quaternion rotation;
    if (!Sample(time, position, rotation)) return;
    if (worldSpace) {
        if (animatePosition) t->SetPosition(position);
        if (animateRotation) t->SetRotation(rotation);
    } else {
        if (animatePosition) t->SetLocalPosition(position);
        if (animateRotation) t->SetLocalRotation(rotation);
    }
}

}  // namespace fc
