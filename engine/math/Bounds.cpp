/*
 * Tests a box against a point, another box or a ray, working from the min and max corners derived
 * from centre and extents.
 */
#include "engine/math/Bounds.h"

#include <utility>

namespace fc {

bool Bounds::Contains(const Vector3& point) const {
    Vector3 lo = min();
    Vector3 hi = max();
    return point.x >= lo.x && point.x <= hi.x && point.y >= lo.y && point.y <= hi.y && point.z >= lo.z &&
           point.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& other) const {
    Vector3 lo = min(), hi = max();
    Vector3 otherLo = other.min(), otherHi = other.max();
    return lo.x <= otherHi.x && hi.x >= otherLo.x && lo.y <= otherHi.y && hi.y >= otherLo.y && lo.z <= otherHi.z &&
           hi.z >= otherLo.z;
}

bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
    // Slab test: the ray is inside the box where it is inside all three slabs.
    Vector3 lo = min(), hi = max();
    float tEnter = -Mathf::Infinity;
    float tExit = Mathf::Infinity;
    for (int axis = 0; axis < 3; ++axis) {
        float o = ray.origin[axis];
        float d = ray.direction[axis];
        // Dividing by a near-zero component could give infinity or NaN, so a ray parallel to the
        // slab just has to start between its faces.
        if (Mathf::Abs(d) < 1e-12f) {
            if (o < lo[axis] || o > hi[axis]) return false;
            continue;
        }
        float t1 = (lo[axis] - o) / d;
        float t2 = (hi[axis] - o) / d;
        // A negative direction meets the high face first. From x = 3 heading -1 into -1..1, t1 = 4
        // and t2 = 2 swap.
        if (t1 > t2) std::swap(t1, t2);
        tEnter = Mathf::Max(tEnter, t1);
        tExit = Mathf::Min(tExit, t2);
        if (tEnter > tExit) return false;
    }
    // The whole box lies behind the origin; distance is left unwritten on every miss.
    if (tExit < 0.0f) return false;
    distance = Mathf::Max(tEnter, 0.0f);
    return true;
}

}  // namespace fc
