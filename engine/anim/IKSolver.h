#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace fc {

class Transform;

// The two small solvers behind the animator's IK goals and look-at. They
// work on world poses of plain transforms, are deterministic, and turn bones
// only (never move them), so a model made of boxes keeps its proportions.
class IKSolver {
public:
    // Turns `upper` and `middle` so that `end` (a descendant of middle, which
    // descends from upper) lands on `target`, or as near as the two bone
    // lengths reach. The middle joint keeps bending in its current plane; a
    // straight chain bends towards `bendHint` (a world direction).
    static void SolveTwoBone(Transform& upper, Transform& middle, Transform& end, const Vector3& target,
                             const Vector3& bendHint);

    // Turns `bone` so that its forward axis swings towards `target` by
    // `weight` (0..1) of the way, by at most `maxDegrees`.
    static void TurnTowards(Transform& bone, const Vector3& target, float weight, float maxDegrees);
};

}  // namespace fc
