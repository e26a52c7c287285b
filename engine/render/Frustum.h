#pragma once

#include "engine/math/Bounds.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector4.h"

#include <array>

namespace fc {

// The six planes of a view volume, taken from a clip matrix (OpenGL
// conventions: -w <= x, y, z <= w). Normals point inwards.
class Frustum {
public:
    Frustum() = default;
    explicit Frustum(const Matrix4x4& viewProjection);

    // Conservative: a box near a corner may pass though it is just outside.
    bool Intersects(const Bounds& box) const;
    bool Intersects(const Vector3& centre, float radius) const;
    // The sphere moved along `sweep` (every point between its start and end
    // places) meets the volume.
    bool IntersectsSwept(const Vector3& centre, float radius, const Vector3& sweep) const;

private:
    std::array<Vector4, 6> planes{};
};

}  // namespace fc
