/*
 * Keeps its own copy of a triangle mesh and exposes it to the physics world through spans. Input
 * is checked before it replaces the old mesh, so the stored indices stay within the vertices.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/platform/Log.h"

#include <string>

namespace fc {

namespace {

bool ValidMesh(const std::vector<Vector3>& vertices, const std::vector<int>& triangles) {
    if (triangles.size() % 3 != 0) {
        Log::Error("MeshCollider: " + std::to_string(triangles.size()) +
                   " triangle indices is not a multiple of three; mesh left empty");
        return false;
    }
    for (int index : triangles) {
        // With 3 vertices, indices 0 to 2 pass. An empty triangle list passes too.
        if (index < 0 || index >= static_cast<int>(vertices.size())) {
            Log::Error("MeshCollider: triangle index " + std::to_string(index) + " outside the " +
                       std::to_string(vertices.size()) + " vertices; mesh left empty");
            return false;
        }
    }
    return true;
}

}  // namespace

MeshCollider::MeshCollider() { editableShape().type = ColliderShapeType::Mesh; }

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles) {
    if (ValidMesh(vertices, triangles)) {
        meshVertices = std::move(vertices);
        meshTriangles = std::move(triangles);
    } else {
        meshVertices.clear();
        meshTriangles.clear();
    }
    // The spans point into the member vectors, so they must be set again after each move or clear,
    // before ShapeChanged() announces the new mesh.
    editableShape().vertices = meshVertices;
    editableShape().triangles = meshTriangles;
    ShapeChanged();
}

}  // namespace fc
