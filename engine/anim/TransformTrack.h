#pragma once

#include "engine/anim/KeyInterpolation.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <vector>

namespace fc {

class Transform;

// Moves a transform through keyed poses: between two keys position and
// rotation are interpolated, before the first key the first pose holds and
// after the last the last. Cameras and props of the cutscenes ride these.
class TransformTrack {
public:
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
    double end() const { return keyList.empty() ? 0.0 : keyList.back().time; }

    // The pose at `time`; false when there are no keys.
    bool Sample(double time, Vector3& position, Quaternion& rotation) const;
    // Writes the pose at `time` to the target (if it still exists).
    void Apply(double time) const;

private:
    std::vector<Key> keyList;
};

}  // namespace fc
