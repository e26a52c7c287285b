#pragma once

#include "engine/physics/Collider.h"

#include <vector>

namespace fc {

// A triangle mesh (ground, buildings) in local space. Meant for static
// scenery and kinematic bodies: a moving (non-kinematic) body ignores it,
// with a warning, as meshes have no volume to push.
class MeshCollider : public Collider {
public:
    MeshCollider();

    // Three indices per triangle. Indices out of range, or a count that is not a
    // multiple of three, are logged and the mesh is left empty.
    void SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles);
    const std::vector<Vector3>& vertices() const { return meshVertices; }
    const std::vector<int>& triangles() const { return meshTriangles; }

private:
    std::vector<Vector3> meshVertices;
    std::vector<int> meshTriangles;
};

}  // namespace fc
