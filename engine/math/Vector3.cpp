/*
 * Implements the vector operations that need branches or trigonometry. The turning functions split
 * a vector into a unit direction and a length, measure the angle with RadiansBetween, rotate the
 * direction with TurnTowards and scale the new length back on. Inputs too short to have a
 * direction are caught before the division and handled by straight-line movement or a zero result.
 */
#include "engine/math/Vector3.h"

#include "engine/math/BadComponentIndex.h"
#include "engine/math/VectorSmoothDamp.h"

#include <limits>

namespace fc {

namespace {

// Any unit vector at right angles to the unit vector dir.
Vector3 AnyPerpendicular(const Vector3& dir) {
    // The cross product shrinks to nothing when dir runs along the X axis, so up takes over there;
    // a direction close to X cannot also be close to Y.
    Vector3 axis = Vector3::Cross(dir, Vector3::right);
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(dir, Vector3::up);
    return axis.normalized();
}

// Turns the unit vector dir by radians towards the unit vector towards. When the
// two are opposite every plane holds both, so any perpendicular axis serves.
Vector3 TurnTowards(const Vector3& dir, const Vector3& towards, float radians) {
    Vector3 axis = Vector3::Cross(dir, towards);
    axis = axis.sqrMagnitude() > 1e-12f ? axis.normalized() : AnyPerpendicular(dir);
    // The axis is at right angles to dir, so the rotation needs just these two terms. Turning
    // right towards up gives axis (0, 0, 1) and Cross(axis, dir) = up, so a quarter turn yields
    // exactly that second term.
    return dir * Mathf::Cos(radians) + Vector3::Cross(axis, dir) * Mathf::Sin(radians);
}

// The inputs need not be unit length: the cross length and the dot product both scale by the
// product of the two lengths, which cancels in the ratio.
float RadiansBetween(const Vector3& a, const Vector3& b) {
    // atan2 of |cross| and dot keeps precision near 0 and 180 where acos loses it.
    return Mathf::Atan2(Vector3::Cross(a, b).magnitude(), Vector3::Dot(a, b));
}

}  // namespace

float& Vector3::operator[](int index) {
    switch (index) {
        case 0: return x;
        case 1: return y;
        case 2: return z;
        default: return detail::BadComponentIndex("Vector3", index, 2);
    }
}

float Vector3::operator[](int index) const { return const_cast<Vector3&>(*this)[index]; }

Vector3 Vector3::SlerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    float magA = a.magnitude();
    float magB = b.magnitude();
    if (magA < 1e-5f || magB < 1e-5f) return LerpUnclamped(a, b, t);
    Vector3 dirA = a / magA;
    Vector3 dirB = b / magB;
    float angle = RadiansBetween(dirA, dirB);
    // For a = (2, 0, 0), b = (0, 4, 0) and t = 0.5 the direction turns 45 degrees and the length
    // becomes 3, giving about (2.12, 2.12, 0).
    return TurnTowards(dirA, dirB, angle * t) * Mathf::LerpUnclamped(magA, magB, t);
}

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
    Vector3 toTarget = target - current;
    float sqrDist = toTarget.sqrMagnitude();
    // The zero test prevents a division by zero below. The sign test matters because squaring
    // hides it: a delta of -3 must move 3 units away from target, not count as being within reach.
    if (sqrDist == 0.0f || (maxDistanceDelta >= 0.0f && sqrDist <= maxDistanceDelta * maxDistanceDelta)) return target;
    return current + toTarget / Mathf::Sqrt(sqrDist) * maxDistanceDelta;
}

Vector3 Vector3::RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                               float maxMagnitudeDelta) {
    float curMag = current.magnitude();
    float tgtMag = target.magnitude();
    // A zero vector has no direction to turn.
    if (curMag < 1e-5f || tgtMag < 1e-5f) return MoveTowards(current, target, maxMagnitudeDelta);

    Vector3 curDir = current / curMag;
    Vector3 tgtDir = target / tgtMag;
    float angle = RadiansBetween(curDir, tgtDir);
    float newMag = Mathf::MoveTowards(curMag, tgtMag, maxMagnitudeDelta);
    // Once the length has arrived too, target itself is returned, free of the rounding that
    // rebuilding it from direction and length would add.
    if (angle <= maxRadiansDelta) return newMag == tgtMag ? target : tgtDir * newMag;
    // A negative delta turns away, but no further than the opposite direction.
    float step = Mathf::Max(maxRadiansDelta, angle - Mathf::PI);
    return TurnTowards(curDir, tgtDir, step) * newMag;
}

Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
    return detail::VectorSmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

float Vector3::Angle(const Vector3& from, const Vector3& to) {
    if (from.sqrMagnitude() < 1e-15f || to.sqrMagnitude() < 1e-15f) return 0.0f;
    return RadiansBetween(from, to) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

Vector3 Vector3::Project(const Vector3& v, const Vector3& onNormal) {
    float sqrMag = Dot(onNormal, onNormal);
    if (sqrMag < std::numeric_limits<float>::min()) return zero;
    // Dividing by the squared length lets onNormal have any usable length: projecting (3, 4, 0) on
    // (2, 0, 0) scales it by 6 / 4 = 1.5, giving (3, 0, 0).
    return onNormal * (Dot(v, onNormal) / sqrMag);
}

Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength) {
    float sqrMag = v.sqrMagnitude();
    // Comparing squares saves the root for vectors already short enough, and an infinite maxLength
    // leaves v unchanged, which SmoothDamp relies on for no speed limit.
    if (sqrMag <= maxLength * maxLength) return v;
    return v / Mathf::Sqrt(sqrMag) * maxLength;
}

}  // namespace fc
