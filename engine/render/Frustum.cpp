/*
 * Turns a clip matrix into six inward-facing planes and tests boxes, spheres and moving spheres
 * against them. A shape is rejected as soon as it lies wholly behind one plane; otherwise it
 * passes. Normalising the planes makes the sums true distances, so they can be compared with a
 * radius.
 */
#include "engine/render/Frustum.h"

namespace fc {
namespace {
Vector4 Normalised(const Vector4& p) {
    const float length = Mathf::Sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    return length > 0.0f ? Vector4(p.x / length, p.y / length, p.z / length, p.w / length) : p;
}
}  // namespace

Frustum::Frustum(const Matrix4x4& m) {
    // Gribb and Hartmann: each plane is row 3 plus or minus row 0, 1 or 2.
    const Vector4 r0 = m.GetRow(0), r1 = m.GetRow(1), r2 = m.GetRow(2), r3 = m.GetRow(3);
    planes = {Normalised(r3 + r0), Normalised(r3 - r0), Normalised(r3 + r1),
              Normalised(r3 - r1), Normalised(r3 + r2), Normalised(r3 - r2)};
}

bool Frustum::Intersects(const Bounds& box) const {
    const Vector3& c = box.center;
    const Vector3& e = box.extents;
    for (const Vector4& p : planes) {
        // The box's half-size along the plane normal: extents (1, 2, 3) against normal (0, 1, 0)
        // reach 2.
        const float reach = e.x * Mathf::Abs(p.x) + e.y * Mathf::Abs(p.y) + e.z * Mathf::Abs(p.z);
        if (p.x * c.x + p.y * c.y + p.z * c.z + p.w + reach < 0.0f) return false;
    }
    return true;
}

bool Frustum::Intersects(const Vector3& c, float radius) const {
    for (const Vector4& p : planes)
        if (p.x * c.x + p.y * c.y + p.z * c.z + p.w < -radius) return false;
    return true;
}

bool Frustum::IntersectsSwept(const Vector3& c, float radius, const Vector3& sweep) const {
    for (const Vector4& p : planes) {
        const float start = p.x * c.x + p.y * c.y + p.z * c.z + p.w;
        const float end = start + p.x * sweep.x + p.y * sweep.y + p.z * sweep.z;
        // Distance changes evenly along the sweep, so its larger end bounds every point between.
        if (Mathf::Max(start, end) < -radius) return false;
    }
    return true;
}

}  // namespace fc
