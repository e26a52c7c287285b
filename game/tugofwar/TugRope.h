#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

#include <vector>

namespace fc {

class Transform;
class TugOfWarController;

// The rope: a chain of segments (cylinders 2 units tall, as the primitive)
// laid every frame along a sagging curve between its two end points, which
// ride with the contest's marker. The sag takes up as the teams pull, so a
// rope nobody hauls on hangs slack. The soldiers' hands grip it through
// PointAt / ClosestParameter (TugRopeGrip).
class TugRope : public Behaviour {
public:
    // ---- scene-configured ----
    Ref<Transform> aiEnd;
    Ref<Transform> playerEnd;
    std::vector<Ref<Transform>> segments;  // from the computer's end to the player's
    Ref<TugOfWarController> contest;       // its pulls tighten the rope, if set
    float slackSag = 0.16f;  // metres, at the middle, nobody pulling
    float tautSag = 0.03f;
    float thickness = 0.07f;

    // The point at s (0: the computer's end, 1: the player's) of the curve.
    Vector3 PointAt(float s) const;
    // The s whose point is nearest `point` across the rope (on the chord).
    float ClosestParameter(const Vector3& point) const;
    // Unit direction from the computer's end to the player's.
    Vector3 Direction() const;
    float sag() const;

    void LateUpdate() override;
};

}  // namespace fc
