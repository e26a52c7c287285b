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
    auto at = std::upper_bound(keyList.begin(), keyList.end(), time, [](double t, const Key& k) { return t < k.time; });
    keyList.insert(at, key);
    return *this;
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
    auto next =
        std::upper_bound(keyList.begin(), keyList.end(), time, [](double t, const Key& k) { return t < k.time; });
    const Key& b = *next;
    const Key& a = *(next - 1);
    const double span = b.time - a.time;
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
