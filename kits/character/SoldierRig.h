#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace fc {

class Animator;
class Transform;
enum class AvatarIKGoal;

// The soldier model's own animation helper, beside its Animator. In the IK
// pass it puts his hands on the rifle's grips as the playing states ask
// (both hands when he stands, walks, runs, jumps, crawls, sits or aims; only the
// left one, on the butt, when he marches; none when he pulls a rope or dies),
// blending through the fades, so the hands stay on the gun whatever the
// body does. Game code may set hand goals of its own in OnAnimatorIK too;
// whichever behaviour runs later wins. Once the body lies in its death state
// it sets the animator's "Dead", which lowers the upper-body aim.
class SoldierRig : public Behaviour {
public:
    // How firmly each hand holds which grip, 0..1.
    struct Grip {
        float right = 0.0f;  // right hand on the pistol grip
        float left = 0.0f;   // left hand on the handguard
        float stock = 0.0f;  // left hand on the butt
    };

    // Found on the object and below it (by SoldierBones names) when not set.
    Ref<Animator> animator;
    Ref<Transform> rightHandGrip;
    Ref<Transform> leftHandGrip;
    Ref<Transform> stockGrip;
    float weight = 1.0f;  // 0: the poses alone move the hands

    // The hold a state of the soldier's controller asks for; a state it does
    // not know (the upper layer's "Empty") asks for nothing.
    static Grip GripFor(int stateNameHash);

    void Awake() override;
    void OnAnimatorIK(int layerIndex) override;

    // What this frame's IK pass asked for (for tests and tools).
    const Grip& currentGrip() const { return grip; }

private:
    Grip LayerGrip(int layer) const;
    void Hold(AvatarIKGoal goal, Transform* target, float amount);

    Grip grip;
};

}  // namespace fc
