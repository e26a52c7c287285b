#pragma once

#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"

namespace fc {

// A rotation. Conventions (shared with Transform and the renderer):
// - left-handed, Y-up world; the forward axis is +Z, right +X, up +Y;
// - Euler angles are degrees (x = pitch, y = yaw, z = roll) applied roll first,
//   then pitch, then yaw, about the world axes: Euler(x,y,z) = Y(y) * X(x) * Z(z);
// - positive pitch tips +Z down towards -Y, positive yaw turns +Z towards +X;
// - a * b applies b first, then a; q * v rotates v.
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}

    static const Quaternion identity;

    // 0..3 are x, y, z, w; any other index is logged and reads 0 (writes go nowhere).
    float& operator[](int index);
    float operator[](int index) const;

    // Each angle in [0, 360). At pitch +-90 the roll reads 0 and the yaw takes it.
    Vector3 eulerAngles() const;
    Quaternion normalized() const { return Normalize(*this); }
    void Normalize() { *this = Normalize(*this); }
    // angle in degrees (0..360), axis unit; identity gives 0 about +X.
    void ToAngleAxis(float& angle, Vector3& axis) const;

    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(const Vector3& euler) { return Euler(euler.x, euler.y, euler.z); }
    // A zero axis gives identity.
    static Quaternion AngleAxis(float degrees, const Vector3& axis);
    // +Z goes to forward and +Y as near to upwards as it can. A zero forward gives
    // identity; a forward parallel to upwards takes the shortest turn from +Z.
    static Quaternion LookRotation(const Vector3& forward, const Vector3& upwards = Vector3::up);
    // The rotation whose columns are the orthonormal right, up and forward axes.
    static Quaternion FromBasis(const Vector3& right, const Vector3& up, const Vector3& forward);
    // Shortest rotation taking the direction from onto to; identity for zero vectors.
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
    // A zero quaternion inverts to identity.
    static Quaternion Inverse(const Quaternion& q);
    // A quaternion too short to carry a direction normalises to identity.
    static Quaternion Normalize(const Quaternion& q);
    static float Dot(const Quaternion& a, const Quaternion& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // Degrees between the two orientations, 0..180; below about 1e-4 degrees it reads 0.
    static float Angle(const Quaternion& a, const Quaternion& b);
    // Slerp and Lerp clamp t to 0..1 and take the shorter way round.
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
        return SlerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Turns by at most maxDegreesDelta and lands exactly on to.
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);

    constexpr Quaternion operator*(const Quaternion& r) const {
        return {w * r.x + x * r.w + y * r.z - z * r.y, w * r.y + y * r.w + z * r.x - x * r.z,
                w * r.z + z * r.w + x * r.y - y * r.x, w * r.w - x * r.x - y * r.y - z * r.z};
    }
    Quaternion& operator*=(const Quaternion& r) { *this = *this * r; return *this; }
    // Rotates v (the quaternion is taken as unit length).
    constexpr Vector3 operator*(const Vector3& v) const {
        Vector3 q{x, y, z};
        Vector3 t = Vector3::Cross(q, v) * 2.0f;
        return v + t * w + Vector3::Cross(q, t);
    }
    // Same rotation: q and -q compare equal (within about 0.16 degrees).
    bool operator==(const Quaternion& o) const { return Mathf::Abs(Dot(*this, o)) > 1.0f - 1e-6f; }
    bool operator!=(const Quaternion& o) const { return !(*this == o); }
};

inline constexpr Quaternion Quaternion::identity{0.0f, 0.0f, 0.0f, 1.0f};

}  // namespace fc
