#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace fc {

class Animator;
class Transform;

// Pins an animated character's hands to targets (`leftHandIk`,
// `rightHandIk`; a missing one is left to the animation) or, with
// `isUsingHead`, turns its head towards `headIk`, in the animator's IK pass.
// A head mode without a target skips the look-at and says so once.
class IkManager : public Behaviour {
public:
    Ref<Transform> leftHandIk;
    Ref<Transform> rightHandIk;
    Ref<Transform> headIk;
    bool isUsingHead = false;
    Ref<Animator> animator;  // the character's, taken from this object when not set

    void Awake() override;
    void OnAnimatorIK(int layerIndex) override;

private:
    void Look(Animator& a);
    void Hands(Animator& a) const;

    bool loggedNoHead = false;
};

}  // namespace fc
