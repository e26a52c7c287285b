/*
 * Stores four floats and provides value arithmetic on them, mostly inline, with indexing, stepping
 * and projection defined out of line. The binary operators are the base on which compound
 * assignment, distance, interpolation and comparison are built. Length, dot product and equality
 * count w in full, so a point with w = 1 and a direction with w = 0 differ even when their x, y
 * and z match.
 */
#pragma once

#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"

namespace fc {

// A 4D vector: homogeneous points, matrix rows and columns, shader parameters.
struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float x, float y, float z, float w = 0.0f) : x(x), y(y), z(z), w(w) {}
    // A Vector3 converts implicitly with w = 0 (a direction); pass w = 1 for a point.
    constexpr Vector4(const Vector3& v, float w = 0.0f) : x(v.x), y(v.y), z(v.z), w(w) {}
    // Drops w without dividing by it: (2, 4, 6, 2) gives (2, 4, 6), so a caller that wants the
    // perspective divide must do it first.
    constexpr Vector3 xyz() const { return {x, y, z}; }

    // Declared here and defined below the struct, because a constexpr member of the struct's own
    // type needs the type to be complete.
    static const Vector4 zero;
    static const Vector4 one;

    // 0..3 are x, y, z, w; any other index is logged and reads 0 (writes go nowhere).
    float& operator[](int index);
    float operator[](int index) const;

    float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    float magnitude() const { return Mathf::Sqrt(sqrMagnitude()); }
    // Vectors shorter than 1e-5 normalise to zero rather than to noise.
    Vector4 normalized() const {
        // The length includes w, so normalising the point (3, 0, 0, 1) divides by about 3.16 and
        // leaves an x of 0.95, not 1.
        float mag = magnitude();
        return mag > 1e-5f ? Vector4(x / mag, y / mag, z / mag, w / mag) : Vector4();
    }
    void Normalize() { *this = normalized(); }
    void Set(float newX, float newY, float newZ, float newW) { x = newX; y = newY; z = newZ; w = newW; }
    void Scale(const Vector4& s) { x *= s.x; y *= s.y; z *= s.z; w *= s.w; }

    constexpr Vector4 operator+(const Vector4& o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    constexpr Vector4 operator-(const Vector4& o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
    constexpr Vector4 operator-() const { return {-x, -y, -z, -w}; }
    constexpr Vector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    constexpr Vector4 operator/(float s) const { return {x / s, y / s, z / s, w / s}; }
    friend constexpr Vector4 operator*(float s, const Vector4& v) { return v * s; }
    Vector4& operator+=(const Vector4& o) { *this = *this + o; return *this; }
    Vector4& operator-=(const Vector4& o) { *this = *this - o; return *this; }
    Vector4& operator*=(float s) { *this = *this * s; return *this; }
    Vector4& operator/=(float s) { *this = *this / s; return *this; }
    // Approximate: equal when closer than 1e-5.
    bool operator==(const Vector4& o) const { return (*this - o).sqrMagnitude() < 1e-10f; }
    // Takes its tolerance from ==. A NaN component makes == false, so such a vector is unequal
    // even to itself.
    bool operator!=(const Vector4& o) const { return !(*this == o); }

    static float Dot(const Vector4& a, const Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static float Distance(const Vector4& a, const Vector4& b) { return (a - b).magnitude(); }
    static Vector4 Scale(const Vector4& a, const Vector4& b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }
    static Vector4 Min(const Vector4& a, const Vector4& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z), Mathf::Min(a.w, b.w)};
    }
    static Vector4 Max(const Vector4& a, const Vector4& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z), Mathf::Max(a.w, b.w)};
    }
    static Vector4 Lerp(const Vector4& a, const Vector4& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    // Values of t outside 0..1 extrapolate: from 0 to 10, t = 1.5 gives 15, where Lerp stops at
    // 10. Rounding in a + (b - a) can leave the result at t = 1 slightly off b.
    static Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t) { return a + (b - a) * t; }
    static Vector4 MoveTowards(const Vector4& current, const Vector4& target, float maxDistanceDelta);
    // Zero when onNormal is zero.
    static Vector4 Project(const Vector4& v, const Vector4& onNormal);
};

inline constexpr Vector4 Vector4::zero{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector4 Vector4::one{1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace fc
