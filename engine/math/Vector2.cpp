/*
 * Component access, stepping, angles and length limiting for 2D vectors. SignedAngle builds on
 * Angle, and SmoothDamp forwards to a shared helper, handing on the caller's velocity by
 * reference.
 */
#include "engine/math/Vector2.h"

#include "engine/math/BadComponentIndex.h"
#include "engine/math/VectorSmoothDamp.h"

namespace fc {

float& Vector2::operator[](int index) {
    switch (index) {
        case 0: return x;
        case 1: return y;
        default: return detail::BadComponentIndex("Vector2", index, 1);
    }
}

// Casting const away is only to share the switch above; the value is read and returned by copy.
float Vector2::operator[](int index) const { return const_cast<Vector2&>(*this)[index]; }

Vector2 Vector2::MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta) {
    Vector2 toTarget = target - current;
    float sqrDist = toTarget.sqrMagnitude();
    // Equality must return early, or the division below would be by zero. The sign test stops a
    // negative step, which moves away from target, from passing as arrival once squared.
    if (sqrDist == 0.0f || (maxDistanceDelta >= 0.0f && sqrDist <= maxDistanceDelta * maxDistanceDelta)) return target;
    return current + toTarget / Mathf::Sqrt(sqrDist) * maxDistanceDelta;
}

Vector2 Vector2::SmoothDamp(const Vector2& current, const Vector2& target, Vector2& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
    return detail::VectorSmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

float Vector2::Angle(const Vector2& from, const Vector2& to) {
    // atan2 of cross and dot keeps precision near 0 and 180 where acos loses it.
    float cross = from.x * to.y - from.y * to.x;
    float dot = Dot(from, to);
    if (cross == 0.0f && dot == 0.0f) return 0.0f;
    // Lengths need no normalising, since they scale cross and dot alike. The absolute value keeps
    // the result within 0..180.
    return Mathf::Atan2(Mathf::Abs(cross), dot) * Mathf::Rad2Deg;
}

float Vector2::SignedAngle(const Vector2& from, const Vector2& to) {
    float cross = from.x * to.y - from.y * to.x;
    // Counter-clockwise is positive with y up: (1, 0) to (0, 1) gives +90.
    return Angle(from, to) * Mathf::Sign(cross);
}

Vector2 Vector2::ClampMagnitude(const Vector2& v, float maxLength) {
    float sqrMag = v.sqrMagnitude();
    // Comparing squares saves the root for short vectors and keeps a zero vector from the
    // division. (6, 8) limited to 5 becomes (3, 4).
    if (sqrMag <= maxLength * maxLength) return v;
    return v / Mathf::Sqrt(sqrMag) * maxLength;
}

}  // namespace fc
