/*
 * Each IK pass either turns the head or pins the hands, never both. The mode is read afresh on
 * every pass, so flipping it during play takes effect on the next one.
 */
#include "game/campaign/IkManager.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"

namespace fc {
namespace {

// Full weights make the target override the animated pose. With no target the function returns
// before any weight is set.
void Pin(Animator& a, AvatarIKGoal goal, const Transform* target) {
    if (target == nullptr) return;
    a.SetIKPosition(goal, target->position());
    a.SetIKRotation(goal, target->rotation());
    a.SetIKPositionWeight(goal, 1.0f);
    a.SetIKRotationWeight(goal, 1.0f);
}

}  // namespace

void IkManager::Awake() {
    if (!animator) animator = GetComponent<Animator>();
}

void IkManager::OnAnimatorIK(int /*layerIndex*/) {
    Animator* a = animator.get();
    if (a == nullptr) return;
    if (isUsingHead) {
        Look(*a);
    } else {
        Hands(*a);
    }
}

void IkManager::Look(Animator& a) {
    const Transform* target = headIk.get();
    if (target == nullptr) {
        // The pass runs again and again, so this latch keeps a missing target from flooding the
        // log.
        if (!loggedNoHead) {
            loggedNoHead = true;
            Log::Warning("IkManager on '" + gameObject()->name() + "': head mode without a headIk target; no look-at");
        }
        return;
    }
    a.SetLookAtPosition(target->position());
    a.SetLookAtWeight(0.7f, 0.1f, 0.7f, 0.7f, 0.4f);
}

void IkManager::Hands(Animator& a) const {
    Pin(a, AvatarIKGoal::LeftHand, leftHandIk.get());
    Pin(a, AvatarIKGoal::RightHand, rightHandIk.get());
}

}  // namespace fc
