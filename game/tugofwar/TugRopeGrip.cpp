/*
 * Each IK pass turns the midpoint of a soldier's shoulders into a parameter on the rope's curve,
 * steps from there along the rope the way he faces, and sets both hand goals around that spot.
 * Awake finds the two upper arms, and without them the pass sets nothing.
 */
#include "game/tugofwar/TugRopeGrip.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/tugofwar/TugRope.h"
#include "kits/character/SoldierModel.h"

namespace fc {

void TugRopeGrip::Awake() {
    if (!animator) animator = GetComponent<Animator>();
    leftShoulder = SoldierPart(gameObject(), SoldierBones::LeftUpperArm);
    rightShoulder = SoldierPart(gameObject(), SoldierBones::RightUpperArm);
}

void TugRopeGrip::OnAnimatorIK(int layerIndex) {
    Animator* a = animator.get();
    const TugRope* r = rope.get();
    if (layerIndex != 0 || !a || !r || !leftShoulder || !rightShoulder) return;
    const Vector3 shoulders = (leftShoulder->position() + rightShoulder->position()) * 0.5f;
    // Which way along the rope is "ahead" (the middle) for this soldier.
    const float facing = Vector3::Dot(transform()->forward(), r->Direction()) >= 0.0f ? 1.0f : -1.0f;
    const float length = (r->PointAt(1.0f) - r->PointAt(0.0f)).magnitude();
    if (length < 1e-4f) return;
    // Metres become curve parameters by dividing by the straight distance between the ends: on an
    // 8 m rope a reach of 0.36 is 0.045, and each hand lies 0.07 / 8 = 0.00875 from the grip.
    const float grip = r->ClosestParameter(shoulders) + facing * reach / length;
    const float step = handGap * 0.5f / length;
    a->SetIKPosition(AvatarIKGoal::RightHand, r->PointAt(grip + facing * step));
    a->SetIKPosition(AvatarIKGoal::LeftHand, r->PointAt(grip - facing * step));
    a->SetIKPositionWeight(AvatarIKGoal::RightHand, weight);
    a->SetIKPositionWeight(AvatarIKGoal::LeftHand, weight);
}

}  // namespace fc
