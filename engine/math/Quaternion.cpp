#include "engine/math/Quaternion.h"

#include "engine/math/BadComponentIndex.h"

#include <cmath>

namespace fc {

namespace {

// Degrees into [0, 360): float rounding of a tiny negative angle would
// otherwise read exactly 360.
float Wrap360(double degrees) {
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped < 0.0) wrapped += 360.0;
    float result = static_cast<float>(wrapped);
    if (result >= 360.0f) result = 0.0f;
    return result + 0.0f;  // turns -0 into +0
}

Vector3 AnyPerpendicular(const Vector3& dir) {
    Vector3 axis = Vector3::Cross(dir, Vector3::right);
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(dir, Vector3::up);
    return axis.normalized();
}

}  // namespace

float& Quaternion::operator[](int index) {
    switch (index) {
        case 0: return x;
        case 1: return y;
        case 2: return z;
        case 3: return w;
        default: return detail::BadComponentIndex("Quaternion", index, 3);
    }
}

float Quaternion::operator[](int index) const { return const_cast<Quaternion&>(*this)[index]; }

Quaternion Quaternion::Euler(float x, float y, float z) {
    float hx = x * Mathf::Deg2Rad * 0.5f;
    float hy = y * Mathf::Deg2Rad * 0.5f;
    float hz = z * Mathf::Deg2Rad * 0.5f;
    Quaternion pitch(std::sin(hx), 0.0f, 0.0f, std::cos(hx));
    Quaternion yaw(0.0f, std::sin(hy), 0.0f, std::cos(hy));
    Quaternion roll(0.0f, 0.0f, std::sin(hz), std::cos(hz));
    return yaw * pitch * roll;
}

Vector3 Quaternion::eulerAngles() const {
    // Read from the rotation matrix R = Y(yaw) X(pitch) Z(roll), in double so a
    // quaternion built from exact angles reads them back without float noise:
    // R12 = -sin(pitch), (R02, R22) = cos(pitch)(sin, cos)(yaw),
    // (R10, R11) = cos(pitch)(sin, cos)(roll).
    double qx = x, qy = y, qz = z, qw = w;
    double norm = qx * qx + qy * qy + qz * qz + qw * qw;
    if (norm < 1e-20) return Vector3::zero;
    double s = 2.0 / norm;
    double r02 = s * (qx * qz + qw * qy);
    double r22 = 1.0 - s * (qx * qx + qy * qy);
    double r10 = s * (qx * qy + qw * qz);
    double r11 = 1.0 - s * (qx * qx + qz * qz);
    double r12 = s * (qy * qz - qw * qx);
    double cosPitch = std::sqrt(r10 * r10 + r11 * r11);
    double pitch = std::atan2(-r12, cosPitch);
    double yaw, roll;
    // Looking straight up or down yaw and roll turn about the same axis; below
    // this the float input cannot tell them apart, so the yaw takes all of it.
    if (cosPitch > 1e-5) {
        yaw = std::atan2(r02, r22);
        roll = std::atan2(r10, r11);
    } else {
        double r00 = 1.0 - s * (qy * qy + qz * qz);
        double r20 = s * (qx * qz - qw * qy);
        yaw = std::atan2(-r20, r00);
        roll = 0.0;
    }
    constexpr double toDeg = 180.0 / 3.14159265358979323846;
    return {Wrap360(pitch * toDeg), Wrap360(yaw * toDeg), Wrap360(roll * toDeg)};
}

void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const {
    Quaternion q = Normalize(*this);
    float sinHalf = Vector3(q.x, q.y, q.z).magnitude();
    angle = 2.0f * std::atan2(sinHalf, q.w) * Mathf::Rad2Deg;
    axis = sinHalf > 1e-7f ? Vector3(q.x, q.y, q.z) / sinHalf : Vector3::right;
}

Quaternion Quaternion::AngleAxis(float degrees, const Vector3& axis) {
    Vector3 unit = axis.normalized();
    if (unit == Vector3::zero) return identity;
    float half = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {unit.x * s, unit.y * s, unit.z * s, std::cos(half)};
}

Quaternion Quaternion::FromBasis(const Vector3& right, const Vector3& up, const Vector3& forward) {
    // Column-major rotation matrix; the branch picks the largest diagonal term
    // so the square root never sees a value near zero.
    float m00 = right.x, m10 = right.y, m20 = right.z;
    float m01 = up.x, m11 = up.y, m21 = up.z;
    float m02 = forward.x, m12 = forward.y, m22 = forward.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return Normalize(q);
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& upwards) {
    Vector3 f = forward.normalized();
    if (f == Vector3::zero) return identity;
    Vector3 right = Vector3::Cross(upwards.normalized(), f);
    // No up to roll against: the shortest turn from +Z is the least surprising.
    if (right.sqrMagnitude() < 1e-10f) return FromToRotation(Vector3::forward, f);
    right.Normalize();
    return FromBasis(right, Vector3::Cross(f, right), f);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 a = from.normalized();
    Vector3 b = to.normalized();
    if (a == Vector3::zero || b == Vector3::zero) return identity;
    float d = Vector3::Dot(a, b);
    if (d < -1.0f + 1e-6f) {
        Vector3 axis = AnyPerpendicular(a);
        return {axis.x, axis.y, axis.z, 0.0f};
    }
    Vector3 c = Vector3::Cross(a, b);
    return Normalize({c.x, c.y, c.z, 1.0f + d});
}

Quaternion Quaternion::Inverse(const Quaternion& q) {
    float n = Dot(q, q);
    if (n < 1e-30f) return identity;
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quaternion Quaternion::Normalize(const Quaternion& q) {
    float mag = std::sqrt(Dot(q, q));
    if (mag < 1e-6f) return identity;
    return {q.x / mag, q.y / mag, q.z / mag, q.w / mag};
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    // The angle of the relative rotation, via atan2 for precision near 0.
    Quaternion d = Inverse(Normalize(a)) * Normalize(b);
    float sinHalf = Vector3(d.x, d.y, d.z).magnitude();
    // Below float noise (about 1e-4 degrees) equal inputs must read exactly 0,
    // also where the compiler fuses multiply-adds.
    if (sinHalf < 1e-6f) return 0.0f;
    return 2.0f * std::atan2(sinHalf, Mathf::Abs(d.w)) * Mathf::Rad2Deg;
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    float cosom = Dot(a, b);
    Quaternion end = b;
    if (cosom < 0.0f) {
        cosom = -cosom;
        end = {-b.x, -b.y, -b.z, -b.w};
    }
    // Nearly equal: sin(theta) is too small to divide by, and a straight blend is exact enough.
    if (cosom > 0.9995f) return LerpUnclamped(a, end, t);
    float theta = std::acos(cosom);
    float sinTheta = std::sin(theta);
    float s0 = std::sin((1.0f - t) * theta) / sinTheta;
    float s1 = std::sin(t * theta) / sinTheta;
    return Normalize({a.x * s0 + end.x * s1, a.y * s0 + end.y * s1, a.z * s0 + end.z * s1, a.w * s0 + end.w * s1});
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    float s0 = 1.0f - t;
    float s1 = t * sign;
    return Normalize({a.x * s0 + b.x * s1, a.y * s0 + b.y * s1, a.z * s0 + b.z * s1, a.w * s0 + b.w * s1});
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
    float angle = Angle(from, to);
    if (angle == 0.0f || maxDegreesDelta >= angle) return to;
    return SlerpUnclamped(from, to, maxDegreesDelta / angle);
}

}  // namespace fc
