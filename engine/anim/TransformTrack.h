#pragma once

#include "engine/anim/KeyInterpolation.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <vector>

namespace fc {

class Transform;

// Moves a transform through keyed poses: between two keys position and
// rotation are interpolated. The track acts only inside its clips (by
// default one clip from the first key to the last): outside them it writes
// nothing, so a soldier or truck it once moved is free again for the game.
// Leaving a clip forward, the director applies the clip's last pose once
// (a long frame still lands the move). Cameras and props ride these.
class TransformTrack {
public:
    struct Clip {
        double start = 0.0;
        double end = 0.0;  // inclusive
    };
    struct Key {
        double time = 0.0;
        Vector3 position;
        Quaternion rotation;
    };

    explicit TransformTrack(Transform* target);

    Ref<Transform> target;
    bool worldSpace = false;  // else the local position and rotation
    bool animatePosition = true;
    bool animateRotation = true;
    KeyInterpolation interpolation = KeyInterpolation::Linear;

    // Seconds on the timeline; keys are kept sorted. Rotation as Euler degrees or a quaternion.
    TransformTrack& AddKey(double time, const Vector3& position, const Vector3& eulerDegrees);
    TransformTrack& AddKey(double time, const Vector3& position, const Quaternion& rotation);
    const std::vector<Key>& keys() const { return keyList; }
    // Where the track acts; keys sampled outside a clip hold the nearest key.
    // A reversed span is logged and ignored.
    TransformTrack& AddClip(double start, double end);
    const std::vector<Clip>& clips() const { return clipList; }
    // The clip holding `time` (with no clips added: 0, the span of the keys), or -1.
    int ClipAt(double time) const;
    // The last moment of clip `index`.
    double ClipEnd(int index) const;
    double end() const;

    // The pose at `time`; false when there are no keys.
    bool Sample(double time, Vector3& position, Quaternion& rotation) const;
    // Writes the pose at `time` to the target (if it still exists).
    void Apply(double time) const;

private:
    std::vector<Key> keyList;
    std::vector<Clip> clipList;
};

}  // namespace fc
