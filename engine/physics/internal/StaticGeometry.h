#pragma once

// Private to engine/physics (includes Bullet).

#include "engine/math/Vector3.h"
#include "engine/physics/internal/ShapeBuilder.h"

#include <vector>

namespace fc {

// World-space triangles of a built shape, for navigation baking. Convex
// shapes face outwards: each triangle's (b-a)x(c-a) points away from the solid.
class StaticGeometry {
public:
    static void Append(const BuiltShape& shape, const btTransform& world, std::vector<Vector3>& vertices,
                       std::vector<int>& triangles);

private:
    static void AppendBox(const btBoxShape& box, const btTransform& world, std::vector<Vector3>& vertices,
                          std::vector<int>& triangles);
    // A sphere (halfHeight 0) or a capsule along `axis`, as rings of a UV sphere.
    static void AppendRounded(float radius, float halfHeight, int axis, const btTransform& world,
                              std::vector<Vector3>& vertices, std::vector<int>& triangles);
    static void AppendMesh(const BuiltShape& shape, const btTransform& world, std::vector<Vector3>& vertices,
                           std::vector<int>& triangles);
    // Adds a triangle of convex `centre`'s surface, flipped to face away from it.
    static void AddOutward(int a, int b, int c, const Vector3& centre, std::vector<Vector3>& vertices,
                           std::vector<int>& triangles);
};

}  // namespace fc
