/*
 * Defines the out-of-line parts of the 4D vector: checked component access, stepping towards a
 * target and projection, with w treated like the other components.
 */
#include "engine/math/Vector4.h"

#include "engine/math/BadComponentIndex.h"

#include <limits>

namespace fc {

float& Vector4::operator[](int index) {
    switch (index) {
        case 0: return x;
        case 1: return y;
        case 2: return z;
        case 3: return w;
        default: return detail::BadComponentIndex("Vector4", index, 3);
    }
}

float Vector4::operator[](int index) const { return const_cast<Vector4&>(*this)[index]; }

Vector4 Vector4::MoveTowards(const Vector4& current, const Vector4& target, float maxDistanceDelta) {
    Vector4 toTarget = target - current;
    float sqrDist = toTarget.sqrMagnitude();
    // Without the sign test a negative delta, which moves away from target, would pass the squared
    // comparison and snap to it.
    if (sqrDist == 0.0f || (maxDistanceDelta >= 0.0f && sqrDist <= maxDistanceDelta * maxDistanceDelta)) return target;
    return current + toTarget / Mathf::Sqrt(sqrDist) * maxDistanceDelta;
}

Vector4 Vector4::Project(const Vector4& v, const Vector4& onNormal) {
    float sqrMag = Dot(onNormal, onNormal);
    // A squared length below the smallest normal float counts as zero, so the division stays
    // meaningful.
    if (sqrMag < std::numeric_limits<float>::min()) return zero;
    return onNormal * (Dot(v, onNormal) / sqrMag);
}

}  // namespace fc
