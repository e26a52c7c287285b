/*
 * Each base-layer IK pass turns the animation states now playing into hold strengths, then into
 * position and rotation goals for the two hands. `GripFor` maps one state to a hold, `LayerGrip`
 * blends two of them during a fade, and the IK callback lays the upper layer's aim over the
 * result. References left unset are looked up in `Awake`, so a hand-assigned one wins. The last
 * hold stays readable in `grip`.
 */
#include "kits/character/SoldierRig.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorHash.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "kits/character/SoldierController.h"
#include "kits/character/SoldierModel.h"

namespace fc {
namespace {

using S = SoldierStates;

constexpr int kIdle = AnimatorHash::Of(S::Idle);
constexpr int kWalk = AnimatorHash::Of(S::Walk);
constexpr int kRun = AnimatorHash::Of(S::Run);
constexpr int kJump = AnimatorHash::Of(S::Jump);
constexpr int kCrawl = AnimatorHash::Of(S::Crawl);
constexpr int kMarch = AnimatorHash::Of(S::March);
constexpr int kPull = AnimatorHash::Of(S::Pull);
constexpr int kSit = AnimatorHash::Of(S::Sit);
constexpr int kDeath = AnimatorHash::Of(S::Death);
constexpr int kAim = AnimatorHash::Of(S::Aim);
constexpr int kFire = AnimatorHash::Of(S::Fire);
constexpr int kDead = AnimatorHash::Of(SoldierParameters::Dead);

SoldierRig::Grip Lerp(const SoldierRig::Grip& a, const SoldierRig::Grip& b, float t) {
    return {Mathf::Lerp(a.right, b.right, t), Mathf::Lerp(a.left, b.left, t), Mathf::Lerp(a.stock, b.stock, t)};
}

// A grip hidden with the rifle counts as missing, so the hands return to the pose instead of
// reaching for an invisible gun.
bool Live(const Ref<Transform>& t) { return t && t->gameObject()->activeInHierarchy(); }

}  // namespace

// The three numbers are independent strengths, and unlisted states such as `kPull` and `kDeath`
// fall through to all zeros. Marching puts the left hand on `stock` alone, with the right hand
// free.
SoldierRig::Grip SoldierRig::GripFor(int hash) {
    if (hash == kIdle || hash == kWalk || hash == kRun || hash == kJump || hash == kCrawl || hash == kSit ||
        hash == kAim || hash == kFire) {
        return {1.0f, 1.0f, 0.0f};
    }
    if (hash == kMarch) return {0.0f, 0.0f, 1.0f};
    return {};
}

void SoldierRig::Awake() {
    if (!animator) animator = gameObject()->GetComponent<Animator>();
    if (!rightHandGrip) rightHandGrip = SoldierPart(gameObject(), SoldierBones::RightHandGrip);
    if (!leftHandGrip) leftHandGrip = SoldierPart(gameObject(), SoldierBones::LeftHandGrip);
    if (!stockGrip) stockGrip = SoldierPart(gameObject(), SoldierBones::StockGrip);
}

// The hold of one layer: its state's, or the blend of both states while it fades.
SoldierRig::Grip SoldierRig::LayerGrip(int layer) const {
    const AnimatorStateInfo current = animator->GetCurrentAnimatorStateInfo(layer);
    Grip held = GripFor(current.shortNameHash);
    if (!animator->IsInTransition(layer)) return held;
    const AnimatorStateInfo next = animator->GetNextAnimatorStateInfo(layer);
    // Halfway from march {0, 0, 1} to idle {1, 1, 0} this gives {0.5, 0.5, 0.5}.
    const float fade = Mathf::Clamp01(animator->GetAnimatorTransitionInfo(layer).normalizedTime);
    return Lerp(held, GripFor(next.shortNameHash), fade);
}

void SoldierRig::OnAnimatorIK(int layerIndex) {
    Animator* a = animator.get();
    // The callback may come for several layers, but one pass already reads both, so the others are
    // skipped.
    if (!a || layerIndex != S::BaseLayer) return;
    // The current state is tested, not the next one, so "Dead" waits until death has become the
    // current state. Reading the bool first avoids setting it again each frame.
    if (a->GetCurrentAnimatorStateInfo(S::BaseLayer).shortNameHash == kDeath && !a->GetBool(kDead)) {
        a->SetBool(kDead, true);
    }

    grip = LayerGrip(S::BaseLayer);
    if (a->layerCount() > S::UpperBodyLayer) {
        // The aim holds the rifle in both hands, laid over the body's hold by
        // how much of the upper layer is aiming.
        const AnimatorStateInfo current = a->GetCurrentAnimatorStateInfo(S::UpperBodyLayer);
        float aiming = (current.shortNameHash == kAim || current.shortNameHash == kFire) ? 1.0f : 0.0f;
        if (a->IsInTransition(S::UpperBodyLayer)) {
            const int next = a->GetNextAnimatorStateInfo(S::UpperBodyLayer).shortNameHash;
            const float target = (next == kAim || next == kFire) ? 1.0f : 0.0f;
            aiming = Mathf::Lerp(aiming, target,
                                 Mathf::Clamp01(a->GetAnimatorTransitionInfo(S::UpperBodyLayer).normalizedTime));
        }
        // With the upper layer fully in `kAim` at weight 1, a marching hold {0, 0, 1} becomes {1,
        // 1, 0}. At weight 0 the base hold is untouched.
        grip = Lerp(grip, Grip{1.0f, 1.0f, 0.0f}, aiming * a->GetLayerWeight(S::UpperBodyLayer));
    }

    const float w = Mathf::Clamp01(weight);
    if (Live(rightHandGrip)) Hold(AvatarIKGoal::RightHand, rightHandGrip.get(), grip.right * w);
    const float left = grip.left + grip.stock;
    // Leaving at zero also protects the division by `left` below.
    if (left <= 0.0f || !Live(leftHandGrip)) return;
    Transform* handguard = leftHandGrip.get();
    Transform* butt = Live(stockGrip) ? stockGrip.get() : handguard;
    // The left hand has one goal but two possible grips, so their shares pick a point between
    // them. With `left` 0.5 and `stock` 0.5 the sum is 1: full weight, aimed midway between
    // handguard and butt. Without a live butt both ends are the handguard.
    const float toButt = grip.stock / left;
    a->SetIKPosition(AvatarIKGoal::LeftHand, Vector3::Lerp(handguard->position(), butt->position(), toButt));
    a->SetIKRotation(AvatarIKGoal::LeftHand, Quaternion::Slerp(handguard->rotation(), butt->rotation(), toButt));
    a->SetIKPositionWeight(AvatarIKGoal::LeftHand, Mathf::Clamp01(left) * w);
    a->SetIKRotationWeight(AvatarIKGoal::LeftHand, Mathf::Clamp01(left) * w);
}

// A zero amount writes nothing, which leaves any goal set elsewhere for that hand alone.
void SoldierRig::Hold(AvatarIKGoal g, Transform* target, float amount) {
    if (amount <= 0.0f) return;
    Animator* a = animator.get();
    a->SetIKPosition(g, target->position());
    a->SetIKRotation(g, target->rotation());
    a->SetIKPositionWeight(g, amount);
    a->SetIKRotationWeight(g, amount);
}

}  // namespace fc
