#pragma once

#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace fc {

struct GpuMesh;

// Triangle geometry in object space. Front faces wind clockwise when seen from
// the front (left-handed world), so a face normal is Cross(b - a, c - a).
//
// Attribute arrays other than vertices are optional: missing normals are
// recalculated on demand by the backend's upload, missing uvs read (0, 0),
// missing colours read white. Triangles are indices into vertices, three per
// triangle, split into submeshes (one material each).
//
// Per-frame edits (water): MarkDynamic() once, then EditVertices() (writes in
// place, no allocation) and RecalculateBounds().
class Mesh {
public:
    struct SubMesh {
        int indexStart = 0;
        int indexCount = 0;
    };

    Mesh() = default;
    explicit Mesh(std::string meshName) : name(std::move(meshName)) {}
    // A copy is a new mesh with the same data and no GPU copy yet.
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);
    ~Mesh();

    std::string name;

    const std::vector<Vector3>& vertices() const { return positions; }
    const std::vector<Vector3>& normals() const { return normalArray; }
    const std::vector<Vector2>& uv() const { return uvArray; }
    const std::vector<Color>& colors() const { return colorArray; }
    const std::vector<int>& triangles() const { return indices; }
    int vertexCount() const { return static_cast<int>(positions.size()); }
    int triangleCount() const { return static_cast<int>(indices.size() / 3); }

    void SetVertices(std::span<const Vector3> values);
    // Must match the vertex count (or be empty); otherwise logged and ignored.
    void SetNormals(std::span<const Vector3> values);
    void SetUVs(std::span<const Vector2> values);
    void SetColors(std::span<const Color> values);
    // Replaces submesh `subMesh`'s triangles (growing the submesh count as
    // needed). Indices out of range, or a count not a multiple of 3, are logged
    // and the call ignored.
    void SetTriangles(std::span<const int> values, int subMesh = 0);
    // In-place writes to the positions; the GPU copy follows at the next draw.
    std::span<Vector3> EditVertices();
    std::span<Vector3> EditNormals();
    void Clear();

    int subMeshCount() const { return static_cast<int>(subMeshes.size()); }
    SubMesh GetSubMesh(int index) const;

    // Smooth normals: each vertex gets the area-weighted sum of its faces.
    // Vertices shared by faces of different orientation (a box corner with
    // shared vertices) get the average; split vertices for hard edges.
    void RecalculateNormals();
    void RecalculateBounds();
    const Bounds& bounds() const { return box; }
    void SetBounds(const Bounds& value) { box = value; }

    // Hints the backend to keep the vertex buffer writable (changes per frame).
    void MarkDynamic() { dynamic = true; }
    bool isDynamic() const { return dynamic; }

    // Bumped by every change; the backend re-uploads when it differs.
    std::uint32_t version() const { return changeCount; }

    // For backends only.
    GpuMesh* gpuMesh() const { return gpu; }
    void SetGpuMesh(GpuMesh* value) const { gpu = value; }

private:
    void Touch() { ++changeCount; }
    void ReleaseGpu();

    std::vector<Vector3> positions;
    std::vector<Vector3> normalArray;
    std::vector<Vector2> uvArray;
    std::vector<Color> colorArray;
    std::vector<int> indices;  // all submeshes, back to back
    std::vector<SubMesh> subMeshes;
    Bounds box;
    bool dynamic = false;
    std::uint32_t changeCount = 1;
    mutable GpuMesh* gpu = nullptr;
};

}  // namespace fc
