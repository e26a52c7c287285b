#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace fc {

// A 4x4 matrix stored column-major (m[column * 4 + row]), so data() uploads to
// OpenGL with transpose = GL_FALSE. Vectors are columns: M * v.
//
// Camera conventions (world is left-handed, Y-up; a camera looks along its +Z):
// - WorldToCamera(position, rotation) = Scale(1,1,-1) * inverse(TRS(position, rotation, 1)):
//   it flips Z so view space is the right-handed OpenGL one, looking down -Z.
// - Perspective and Ortho map that view space to OpenGL clip space: z = -near
//   lands on NDC -1 and z = -far on NDC +1; x right, y up.
// - Clip = Perspective(...) * WorldToCamera(...) * objectToWorld.
// - LookAt builds an object-to-world matrix (not a view matrix); inverse it and
//   flip Z, or use WorldToCamera, to get a view.
struct Matrix4x4 {
    float m[16] = {0.0f};

    static const Matrix4x4 identity;
    static const Matrix4x4 zero;

    constexpr Matrix4x4() = default;
    constexpr Matrix4x4(const Vector4& c0, const Vector4& c1, const Vector4& c2, const Vector4& c3)
        : m{c0.x, c0.y, c0.z, c0.w, c1.x, c1.y, c1.z, c1.w, c2.x, c2.y, c2.z, c2.w, c3.x, c3.y, c3.z, c3.w} {}

    float& operator()(int row, int column) { return m[column * 4 + row]; }
    float operator()(int row, int column) const { return m[column * 4 + row]; }
    const float* data() const { return m; }
    float* data() { return m; }

    // Out of range indices are logged and read as zero.
    Vector4 GetColumn(int index) const;
    Vector4 GetRow(int index) const;
    void SetColumn(int index, const Vector4& column);
    void SetRow(int index, const Vector4& row);

    // A singular matrix inverts to zero.
    Matrix4x4 inverse() const;
    Matrix4x4 transpose() const;
    float determinant() const;
    bool isIdentity() const { return *this == identity; }

    // Parts of a TRS matrix; rotation() ignores scale and shear.
    Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }
    Quaternion rotation() const;
    Vector3 lossyScale() const;

    // Full 4x4 transform with the divide by w (skipped when w is 0).
    Vector3 MultiplyPoint(const Vector3& point) const;
    // Affine transform: rotation, scale and translation; the bottom row is ignored.
    Vector3 MultiplyPoint3x4(const Vector3& point) const;
    // Rotation and scale only.
    Vector3 MultiplyVector(const Vector3& vector) const;

    Matrix4x4 operator*(const Matrix4x4& rhs) const;
    Vector4 operator*(const Vector4& v) const;
    // Approximate, column by column like Vector4.
    bool operator==(const Matrix4x4& o) const;
    bool operator!=(const Matrix4x4& o) const { return !(*this == o); }

    // Scale first, then rotate, then translate.
    static Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
    static Matrix4x4 Translate(const Vector3& v);
    static Matrix4x4 Rotate(const Quaternion& q);
    static Matrix4x4 Scale(const Vector3& v);
    static Matrix4x4 Inverse(const Matrix4x4& m) { return m.inverse(); }
    static Matrix4x4 Transpose(const Matrix4x4& m) { return m.transpose(); }

    // Vertical field of view in degrees. Degenerate arguments (zero aspect,
    // near == far, fov of 0 or 180) are logged and give identity.
    static Matrix4x4 Perspective(float fovYDegrees, float aspect, float zNear, float zFar);
    // Degenerate arguments (an empty box) are logged and give identity.
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    // Object-to-world: an object at from whose +Z points at to, +Y towards up.
    static Matrix4x4 LookAt(const Vector3& from, const Vector3& to, const Vector3& up = Vector3::up);
    // The view matrix of a camera at position with rotation (see the top of this file).
    static Matrix4x4 WorldToCamera(const Vector3& position, const Quaternion& rotation);
};

inline constexpr Matrix4x4 Matrix4x4::identity{Vector4(1.0f, 0.0f, 0.0f, 0.0f), Vector4(0.0f, 1.0f, 0.0f, 0.0f),
                                              Vector4(0.0f, 0.0f, 1.0f, 0.0f), Vector4(0.0f, 0.0f, 0.0f, 1.0f)};
inline constexpr Matrix4x4 Matrix4x4::zero{};

}  // namespace fc
