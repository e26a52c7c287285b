#pragma once

#include "engine/math/Vector3.h"

#include <vector>

namespace fc::navtest {

// Level geometry for the navigation tests and bench/NavBench: engine-free
// (math only), so the bench can share it.
//
// A triangle soup built from axis-aligned boxes, wound so Cross(b - a, c - a)
// points out of each box (the side a bake treats as walkable).
struct Soup {
    std::vector<Vector3> vertices;
    std::vector<int> triangles;

    // Corners in order around the face, seen from outside: the face normal is
    // Cross(p1 - p0, p2 - p0).
    void AddQuad(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3) {
        const int base = static_cast<int>(vertices.size());
        vertices.insert(vertices.end(), {p0, p1, p2, p3});
        triangles.insert(triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }

    void AddBox(const Vector3& min, const Vector3& max) {
        const float x0 = min.x, y0 = min.y, z0 = min.z, x1 = max.x, y1 = max.y, z1 = max.z;
        AddQuad({x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0});  // top, +Y
        AddQuad({x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1});  // bottom, -Y
        AddQuad({x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0});  // -Z
        AddQuad({x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1});  // +Z
        AddQuad({x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0});  // -X
        AddQuad({x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1});  // +X
    }

    // A floor slab whose top is at y = 0.
    void AddFloor(float minX, float minZ, float maxX, float maxZ) { AddBox({minX, -0.5f, minZ}, {maxX, 0.0f, maxZ}); }
};

// The test level most cases share: a 40 m square floor with a wall 2 m thick
// and 20 m long across the middle (x in [-1, 1], z in [-10, 10]).
struct WallLevel {
    static constexpr float wallHalfX = 1.0f;
    static constexpr float wallHalfZ = 10.0f;

    static Soup Make() {
        Soup soup;
        soup.AddFloor(-20.0f, -20.0f, 20.0f, 20.0f);
        soup.AddBox({-wallHalfX, 0.0f, -wallHalfZ}, {wallHalfX, 2.5f, wallHalfZ});
        return soup;
    }

    static bool InsideWall(const Vector3& p, float margin = 0.0f) {
        return p.x > -wallHalfX - margin && p.x < wallHalfX + margin && p.z > -wallHalfZ - margin &&
               p.z < wallHalfZ + margin && p.y < 2.0f;
    }
};

}  // namespace fc::navtest
