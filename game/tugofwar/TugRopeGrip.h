#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace fc {

class Animator;
class Transform;
class TugRope;

// Puts a soldier's hands on the rope in his animator's IK pass: both on the
// rope an easy reach ahead of his shoulders (towards the middle), one a
// hand's width ahead of the other. Added after the soldier's own rig, so it has the last
// word on the hands (his rig asks for none while he pulls).
class TugRopeGrip : public Behaviour {
public:
    Ref<TugRope> rope;
    Ref<Animator> animator;  // the one on this object when not set
    float handGap = 0.14f;   // metres along the rope between the hands
    float reach = 0.36f;     // metres along the rope from the shoulders to the grip
    float weight = 1.0f;

    void Awake() override;
    void OnAnimatorIK(int layerIndex) override;

private:
    Ref<Transform> leftShoulder;
    Ref<Transform> rightShoulder;
};

}  // namespace fc
