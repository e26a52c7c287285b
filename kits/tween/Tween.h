#pragma once

#include "engine/math/Vector3.h"

namespace fc {

class Transform;

// How a rotation tween finds its way to the end angles.
enum class RotateMode {
    Fast,           // the shortest way round (350° to 10° turns 20°)
    FastBeyond360,  // the angles as written (350° to 10° turns back 340°)
};

enum class Ease { Linear, OutQuad, InOutSine };

// The tweening kit: eases a transform's local rotation to Euler angles over a
// duration of scaled game time (TweenSystem steps them after Update). One
// transform has at most one rotation tween: a new one replaces the running
// one from wherever the transform has got to.
class Tween {
public:
    static void LocalRotate(Transform* target, const Vector3& eulerDegrees, float duration,
                            RotateMode mode = RotateMode::Fast, Ease ease = Ease::OutQuad);
    static void Kill(Transform* target);
    static bool IsTweening(const Transform* target);
    static int activeCount();
};

}  // namespace fc
