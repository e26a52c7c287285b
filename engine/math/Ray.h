#pragma once

#include "engine/math/Vector3.h"

namespace fc {

// A half-line. The constructor and SetDirection normalise the direction; assign
// the field directly only with a unit vector. A zero direction stays zero.
struct Ray {
    Vector3 origin;
    Vector3 direction = Vector3::forward;

    constexpr Ray() = default;
    Ray(const Vector3& origin, const Vector3& direction) : origin(origin), direction(direction.normalized()) {}

    void SetDirection(const Vector3& d) { direction = d.normalized(); }
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace fc
