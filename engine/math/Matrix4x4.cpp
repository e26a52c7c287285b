/*
 * Builds and applies 4x4 transforms: products, inverse, splitting a matrix into rotation and
 * scale, and the projection and view matrices. Direct m[] indices rely on column-major storage, so
 * m[12], m[13] and m[14] are the translation and a row is read with a stride of 4. TRS builds on
 * Rotate, LookAt on TRS, and WorldToCamera on Rotate plus a Z flip that Perspective and Ortho
 * expect. Bad indices and the degenerate projections that are caught are reported on stderr and
 * answered with a neutral result.
 */
#include "engine/math/Matrix4x4.h"

#include <cmath>
#include <iostream>

namespace fc {

namespace {

// Shared guard for the four row and column accessors. On false the getters return a zero vector
// and the setters leave the matrix untouched, so a bad index never reaches m.
bool ValidIndex(int index, const char* what) {
    if (index >= 0 && index < 4) return true;
    std::cerr << "[math] Matrix4x4 " << what << " index " << index << " out of range 0..3\n";
    return false;
}

}  // namespace

Vector4 Matrix4x4::GetColumn(int index) const {
    if (!ValidIndex(index, "column")) return Vector4::zero;
    const float* c = m + index * 4;
    return {c[0], c[1], c[2], c[3]};
}

Vector4 Matrix4x4::GetRow(int index) const {
    if (!ValidIndex(index, "row")) return Vector4::zero;
    // Neighbours in a row are four floats apart: row 1 is m[1], m[5], m[9], m[13].
    return {m[index], m[4 + index], m[8 + index], m[12 + index]};
}

void Matrix4x4::SetColumn(int index, const Vector4& column) {
    if (!ValidIndex(index, "column")) return;
    for (int row = 0; row < 4; ++row) m[index * 4 + row] = column[row];
}

void Matrix4x4::SetRow(int index, const Vector4& row) {
    if (!ValidIndex(index, "row")) return;
    for (int column = 0; column < 4; ++column) m[column * 4 + index] = row[column];
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 t;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) t(column, row) = (*this)(row, column);
    return t;
}

Matrix4x4 Matrix4x4::inverse() const {
    // Cofactor expansion in double: a world matrix far from the origin or with a
    // small scale keeps its precision. Works for either storage order because
    // inverse(transpose(A)) == transpose(inverse(A)).
    double a[16];
    // Widening first matters: products of three floats are summed with opposite signs below, and
    // cancelling in float would lose digits.
    for (int i = 0; i < 16; ++i) a[i] = m[i];
    double inv[16];
    // inv collects the adjugate, the transposed matrix of signed 3x3 cofactors, still undivided.
    // For Scale(2, 4, 5) only the first product survives here, giving inv[0] = 4 * 5 * 1 = 20.
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];

    // Reuses four finished cofactors to expand the determinant along the first four stored values.
    // With Scale(2, 4, 5) that is 2 * 20 = 40, and result.m[0] becomes 20 / 40 = 0.5.
    double det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // A zero scale is a normal state for an object (scaled away), not an error.
    if (std::fabs(det) < 1e-30) return zero;
    Matrix4x4 result;
    for (int i = 0; i < 16; ++i) result.m[i] = static_cast<float>(inv[i] / det);
    return result;
}

// Expands along row 0 with alternating signs; minor3 takes the three rows and columns left after
// striking out one of each. It works in float, separately from the double determinant inside
// inverse().
float Matrix4x4::determinant() const {
    const Matrix4x4& a = *this;
    auto minor3 = [&a](int r0, int r1, int r2, int c0, int c1, int c2) {
        return a(r0, c0) * (a(r1, c1) * a(r2, c2) - a(r1, c2) * a(r2, c1)) -
               a(r0, c1) * (a(r1, c0) * a(r2, c2) - a(r1, c2) * a(r2, c0)) +
               a(r0, c2) * (a(r1, c0) * a(r2, c1) - a(r1, c1) * a(r2, c0));
    };
    return a(0, 0) * minor3(1, 2, 3, 1, 2, 3) - a(0, 1) * minor3(1, 2, 3, 0, 2, 3) +
           a(0, 2) * minor3(1, 2, 3, 0, 1, 3) - a(0, 3) * minor3(1, 2, 3, 0, 1, 2);
}

// Column 0 is not read, so a mirror has to be recovered through the sign that lossyScale() puts on
// x. A zero column 2, as left by a z scale of 0, gives the identity rotation.
Quaternion Matrix4x4::rotation() const {
    // Re-orthonormalising from forward and up drops scale, shear and a mirror.
    return Quaternion::LookRotation(GetColumn(2).xyz(), GetColumn(1).xyz());
}

Vector3 Matrix4x4::lossyScale() const {
    // Column lengths lose their signs, so only the determinant can reveal a mirror. TRS with scale
    // (2, -3, 4) reads back as (-2, 3, 4); rotation() turns to match, so the two together still
    // describe the same matrix.
    Vector3 s{GetColumn(0).xyz().magnitude(), GetColumn(1).xyz().magnitude(), GetColumn(2).xyz().magnitude()};
    // A mirrored basis shows up as a negative x scale.
    if (determinant() < 0.0f) s.x = -s.x;
    return s;
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
    // The point enters with w = 1 so that column 3 is added. After a Perspective matrix, r.w is
    // the negated view-space z, and dividing by it gives the foreshortening.
    Vector4 r = *this * Vector4(p, 1.0f);
    if (r.w == 0.0f) return r.xyz();
    return r.xyz() / r.w;
}

Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// Leaves out column 3, so moving the object does not change a direction. The result keeps any
// scale and is not normalised.
Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

// The right-hand matrix acts on a vector first. Sums go into a separate r, so assigning the
// product back to either operand is fine.
Matrix4x4 Matrix4x4::operator*(const Matrix4x4& rhs) const {
    Matrix4x4 r;
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += (*this)(row, k) * rhs(k, column);
            r(row, column) = sum;
        }
    }
    return r;
}

Vector4 Matrix4x4::operator*(const Vector4& v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w, m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
            m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w, m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
}

bool Matrix4x4::operator==(const Matrix4x4& o) const {
    for (int c = 0; c < 4; ++c)
        if (GetColumn(c) != o.GetColumn(c)) return false;
    return true;
}

Matrix4x4 Matrix4x4::Translate(const Vector3& v) {
    Matrix4x4 r = identity;
    r.m[12] = v.x;
    r.m[13] = v.y;
    r.m[14] = v.z;
    return r;
}

Matrix4x4 Matrix4x4::Rotate(const Quaternion& rotation) {
    // The formulas below hold only for a unit quaternion; a longer one would add scale and shear.
    // One too short to normalise becomes identity.
    Quaternion q = rotation.normalized();
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    // Each Vector4 is a column, the image of one axis. For a 90 degree yaw, yy and wy are both
    // 0.5, so the third column is (1, 0, 0): +Z turns to +X.
    return {Vector4(1.0f - 2.0f * (yy + zz), 2.0f * (xy + wz), 2.0f * (xz - wy), 0.0f),
            Vector4(2.0f * (xy - wz), 1.0f - 2.0f * (xx + zz), 2.0f * (yz + wx), 0.0f),
            Vector4(2.0f * (xz + wy), 2.0f * (yz - wx), 1.0f - 2.0f * (xx + yy), 0.0f),
            Vector4(0.0f, 0.0f, 0.0f, 1.0f)};
}

Matrix4x4 Matrix4x4::Scale(const Vector3& v) {
    Matrix4x4 r = identity;
    r.m[0] = v.x;
    r.m[5] = v.y;
    r.m[10] = v.z;
    return r;
}

// Gives the same as Translate * Rotate * Scale without two full products: scaling the columns of
// the rotation multiplies by the scale on the right. The position is written afterwards, so it is
// not scaled.
Matrix4x4 Matrix4x4::TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
    Matrix4x4 r = Rotate(rotation);
    for (int row = 0; row < 3; ++row) {
        r(row, 0) *= scale.x;
        r(row, 1) *= scale.y;
        r(row, 2) *= scale.z;
    }
    r.m[12] = position.x;
    r.m[13] = position.y;
    r.m[14] = position.z;
    return r;
}

Matrix4x4 Matrix4x4::Perspective(float fovYDegrees, float aspect, float zNear, float zFar) {
    float tanHalf = std::tan(fovYDegrees * Mathf::Deg2Rad * 0.5f);
    if (!(aspect != 0.0f && zNear != zFar && tanHalf != 0.0f && std::isfinite(tanHalf))) {
        std::cerr << "[math] Perspective(fov " << fovYDegrees << ", aspect " << aspect << ", near " << zNear
                  << ", far " << zFar << ") is degenerate; using identity\n";
        return identity;
    }
    // Cotangent of half the field of view: 90 degrees gives f = 1, so at a depth of 10 the top
    // edge of the view is 10 units up.
    float f = 1.0f / tanHalf;
    float depth = zNear - zFar;
    Matrix4x4 r;
    r(0, 0) = f / aspect;
    r(1, 1) = f;
    // These two terms fix the depth range after the divide by w. With near 1 and far 3 they are -2
    // and -3: z = -1 gives -1 / 1 = -1, and z = -3 gives 3 / 3 = 1.
    r(2, 2) = (zFar + zNear) / depth;
    r(2, 3) = 2.0f * zFar * zNear / depth;
    // Puts -z into w. r starts as all zeros rather than identity, so r(3, 3) stays 0 and w is
    // purely the depth.
    r(3, 2) = -1.0f;
    return r;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    if (left == right || bottom == top || zNear == zFar) {
        std::cerr << "[math] Ortho(" << left << ", " << right << ", " << bottom << ", " << top << ", " << zNear
                  << ", " << zFar << ") is degenerate; using identity\n";
        return identity;
    }
    // Starting from identity keeps w at 1, so size does not change with depth.
    Matrix4x4 r = identity;
    r(0, 0) = 2.0f / (right - left);
    r(1, 1) = 2.0f / (top - bottom);
    r(2, 2) = -2.0f / (zFar - zNear);
    // Moves the centre of the box to 0. For left 0 and right 800 the scale is 0.0025 and the
    // offset -1, so x = 0 lands on -1 and x = 800 on 1.
    r(0, 3) = -(right + left) / (right - left);
    r(1, 3) = -(top + bottom) / (top - bottom);
    r(2, 3) = -(zFar + zNear) / (zFar - zNear);
    return r;
}

Matrix4x4 Matrix4x4::LookAt(const Vector3& from, const Vector3& to, const Vector3& up) {
    // When from equals to, LookRotation gets a zero forward and returns identity, leaving an
    // unrotated object at from.
    return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::one);
}

Matrix4x4 Matrix4x4::WorldToCamera(const Vector3& position, const Quaternion& rotation) {
    // Inverse of a rigid transform: rotate back, then undo the translation.
    Quaternion back = Quaternion::Inverse(rotation.normalized());
    Matrix4x4 view = Rotate(back);
    // The matrix rotates a world point before adding t, so the camera position must be rotated
    // into camera axes too. Set the translation before the flip below, which also negates its z. A
    // camera at (0, 0, 5) with no rotation then sends z = 15 to -15 + 5 = -10.
    Vector3 t = -(back * position);
    view.m[12] = t.x;
    view.m[13] = t.y;
    view.m[14] = t.z;
    // Our cameras look along +Z, OpenGL's along -Z.
    for (int column = 0; column < 4; ++column) view(2, column) = -view(2, column);
    return view;
}

}  // namespace fc
