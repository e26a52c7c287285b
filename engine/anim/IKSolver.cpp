/*
 * Turns bones towards world-space targets, either as a two-bone limb or as a single bone with a
 * limited angle. Both solvers read the current pose and apply a turn on top of it, so the animated
 * pose has to be written first each frame, or partial turns add up.
 */
#include "engine/anim/IKSolver.h"

#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace fc {

namespace {

constexpr float tiny = 1e-5f;

// A unit vector across `axis`, preferring `preferred` where it is not parallel.
Vector3 Across(const Vector3& axis, const Vector3& preferred) {
    Vector3 side = preferred - axis * Vector3::Dot(preferred, axis);
    if (side.sqrMagnitude() > tiny) return side.normalized();
    // Reached when the preferred direction is zero or runs along the axis. World up is tried next,
    // then right for an axis that is itself vertical.
    side = Vector3::Cross(axis, Vector3::up);
    if (side.sqrMagnitude() < tiny) side = Vector3::Cross(axis, Vector3::right);
    return side.normalized();
}

}  // namespace

void IKSolver::SolveTwoBone(Transform& upper, Transform& middle, Transform& end, const Vector3& target,
                            const Vector3& bendHint) {
    const Vector3 a = upper.position();
    const Vector3 b = middle.position();
    const Vector3 c = end.position();
    const float upperLength = Vector3::Distance(a, b);
    const float lowerLength = Vector3::Distance(b, c);
    const Vector3 toTarget = target - a;
    const float distance = toTarget.magnitude();
    // Without a length or a direction there is no triangle to solve and the divisions below would
    // fail, so the pose is left alone.
    if (upperLength < tiny || lowerLength < tiny || distance < tiny) return;

    const Vector3 aim = toTarget / distance;
    // Keep just inside the reachable shell so the joint angle stays defined.
    const float margin = 1e-4f * (upperLength + lowerLength);
    const float reach =
        std::clamp(distance, std::fabs(upperLength - lowerLength) + margin, upperLength + lowerLength - margin);
    // Law of cosines: where along the aim line the joint sits, and how far off it.
    const float along = (upperLength * upperLength - lowerLength * lowerLength + reach * reach) / (2.0f * reach);
    // Two bones of length 5 and a target 6 away give along 3 and off 4. The max guards against a
    // slightly negative difference from rounding.
    const float off = std::sqrt(std::max(upperLength * upperLength - along * along, 0.0f));

    const Vector3 currentBend = (b - a) - aim * Vector3::Dot(b - a, aim);
    // The limb keeps bending to the side it already bends to. The hint counts only when the joint
    // is almost on the aim line, within a thousandth of the upper length.
    const Vector3 bend =
        currentBend.magnitude() > 1e-3f * upperLength ? currentBend.normalized() : Across(aim, bendHint);
    const Vector3 joint = a + aim * along + bend * off;

    // The upper bone has to turn first: that moves the joint and the end, so both positions are
    // read again before the middle bone is turned.
    upper.SetRotation(Quaternion::FromToRotation(b - a, joint - a) * upper.rotation());
    const Vector3 newJoint = middle.position();
    const Vector3 newEnd = end.position();
    // Aims at the clamped reach, not the target itself, so a target too far away leaves the limb
    // almost straight and pointing at it.
    const Vector3 goal = a + aim * reach;
    middle.SetRotation(Quaternion::FromToRotation(newEnd - newJoint, goal - newJoint) * middle.rotation());
}

void IKSolver::TurnTowards(Transform& bone, const Vector3& target, float weight, float maxDegrees) {
    if (weight <= 0.0f || maxDegrees <= 0.0f) return;
    const Vector3 toTarget = (target - bone.position()).normalized();
    // A target at the bone's own position gives no direction to turn to.
    if (toTarget.sqrMagnitude() < tiny) return;
    const Vector3 forward = bone.forward();
    const float angle = Vector3::Angle(forward, toTarget);
    if (angle < 1e-3f) return;
    const float allowed = std::min(angle, maxDegrees);
    const Quaternion full = Quaternion::FromToRotation(forward, toTarget);
    // The weight applies after the limit: 80 degrees off with maxDegrees 60 and weight 0.5 gives
    // 0.375 of the full turn, which is 30 degrees.
    const Quaternion part = Quaternion::Slerp(Quaternion::identity, full, Mathf::Clamp01(weight) * allowed / angle);
    bone.SetRotation(part * bone.rotation());
}

}  // namespace fc
