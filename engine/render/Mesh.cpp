/*
 * Keeps a mesh's vertex attributes, its triangle indices split into submesh runs, and its bounding
 * box, checking input before storing it. Vertices come first: setting them drops attributes of
 * another length, and later attribute and triangle calls are checked against the current vertex
 * count. Geometry changes raise a counter that the backend compares with its uploaded copy. The
 * box stands outside that counter, and setting or editing vertices leaves it as it was until it is
 * recalculated.
 */
#include "engine/render/Mesh.h"

#include "engine/platform/Log.h"
#include "engine/render/GpuResources.h"

#include <string>

namespace fc {

// Leaves out the GPU handle and the change counter, which start at null and 1 from their member
// defaults; sharing the handle would make two destructors release it.
Mesh::Mesh(const Mesh& other)
    : name(other.name),
      positions(other.positions),
      normalArray(other.normalArray),
      uvArray(other.uvArray),
      colorArray(other.colorArray),
      indices(other.indices),
      subMeshes(other.subMeshes),
      box(other.box),
      dynamic(other.dynamic) {}

Mesh& Mesh::operator=(const Mesh& other) {
    if (this == &other) return *this;
    name = other.name;
    positions = other.positions;
    normalArray = other.normalArray;
    uvArray = other.uvArray;
    colorArray = other.colorArray;
    indices = other.indices;
    subMeshes = other.subMeshes;
    box = other.box;
    dynamic = other.dynamic;
    // The target keeps its own GPU handle, so the raised counter is what shows the backend that
    // the data behind it changed.
    Touch();
    return *this;
}

Mesh::~Mesh() { ReleaseGpu(); }

void Mesh::ReleaseGpu() {
    if (gpu) GpuResources::Release(gpu);
    gpu = nullptr;
}

void Mesh::SetVertices(std::span<const Vector3> values) {
    positions.assign(values.begin(), values.end());
    // Attributes of another length no longer describe these vertices.
    if (normalArray.size() != positions.size()) normalArray.clear();
    if (uvArray.size() != positions.size()) uvArray.clear();
    if (colorArray.size() != positions.size()) colorArray.clear();
    Touch();
}

namespace {
template <typename T>
bool AssignAttribute(std::vector<T>& target, std::span<const T> values, std::size_t vertexCount, const char* what,
                     const std::string& meshName) {
    // An empty span passes and clears the attribute. On false the target is untouched, so the
    // callers skip Touch().
    if (!values.empty() && values.size() != vertexCount) {
        Log::Error("Mesh '" + meshName + "': " + std::to_string(values.size()) + " " + what + " for " +
                   std::to_string(vertexCount) + " vertices; ignored");
        return false;
    }
    target.assign(values.begin(), values.end());
    return true;
}
}  // namespace

void Mesh::SetNormals(std::span<const Vector3> values) {
    if (AssignAttribute(normalArray, values, positions.size(), "normals", name)) Touch();
}

void Mesh::SetUVs(std::span<const Vector2> values) {
    if (AssignAttribute(uvArray, values, positions.size(), "uvs", name)) Touch();
}

void Mesh::SetColors(std::span<const Color> values) {
    if (AssignAttribute(colorArray, values, positions.size(), "colours", name)) Touch();
}

void Mesh::SetTriangles(std::span<const int> values, int subMesh) {
    if (subMesh < 0 || subMesh > 255) {
        Log::Error("Mesh '" + name + "': submesh " + std::to_string(subMesh) + " out of range; ignored");
        return;
    }
    if (values.size() % 3 != 0) {
        Log::Error("Mesh '" + name + "': " + std::to_string(values.size()) +
                   " triangle indices is not a multiple of 3; ignored");
        return;
    }
    // All indices are checked before anything is changed, so a rejected call leaves the old
    // triangles whole. With no vertices, any index fails.
    for (int i : values) {
        if (i < 0 || i >= vertexCount()) {
            Log::Error("Mesh '" + name + "': triangle index " + std::to_string(i) + " outside 0.." +
                       std::to_string(vertexCount() - 1) + "; ignored");
            return;
        }
    }
    // New slots get count 0, so copying them below reads nothing. Asking for submesh 2 of an empty
    // mesh also creates 0 and 1 as empty runs.
    if (subMesh >= subMeshCount()) subMeshes.resize(std::size_t(subMesh) + 1, SubMesh{static_cast<int>(indices.size()), 0});
    // Rebuild the index array with this submesh's run replaced; the others shift.
    std::vector<int> rebuilt;
    rebuilt.reserve(indices.size() + values.size());
    for (int s = 0; s < subMeshCount(); ++s) {
        SubMesh& sm = subMeshes[s];
        const int start = static_cast<int>(rebuilt.size());
        if (s == subMesh) {
            rebuilt.insert(rebuilt.end(), values.begin(), values.end());
        } else {
            rebuilt.insert(rebuilt.end(), indices.begin() + sm.indexStart, indices.begin() + sm.indexStart + sm.indexCount);
        }
        // With runs of 6 and 3 indices, replacing submesh 0 by 3 indices gives (0, 3) and (3, 3).
        // The old start must be read above before it is overwritten here.
        sm.indexStart = start;
        sm.indexCount = static_cast<int>(rebuilt.size()) - start;
    }
    indices = std::move(rebuilt);
    Touch();
}

std::span<Vector3> Mesh::EditVertices() {
    // Counts the change when the span is handed out, not when it is written, so fetch it again for
    // each round of edits.
    Touch();
    return positions;
}

std::span<Vector3> Mesh::EditNormals() {
    if (normalArray.size() != positions.size()) normalArray.assign(positions.size(), Vector3::up);
    Touch();
    return normalArray;
}

void Mesh::Clear() {
    positions.clear();
    normalArray.clear();
    uvArray.clear();
    colorArray.clear();
    indices.clear();
    subMeshes.clear();
    box = Bounds();
    Touch();
}

Mesh::SubMesh Mesh::GetSubMesh(int index) const {
    if (index < 0 || index >= subMeshCount()) return {};
    return subMeshes[index];
}

void Mesh::RecalculateNormals() {
    normalArray.assign(positions.size(), Vector3::zero);
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        const int a = indices[t], b = indices[t + 1], c = indices[t + 2];
        // Unnormalised cross product: its length is twice the area, which
        // weights big faces more than slivers.
        const Vector3 face = Vector3::Cross(positions[b] - positions[a], positions[c] - positions[a]);
        normalArray[a] += face;
        normalArray[b] += face;
        normalArray[c] += face;
    }
    for (Vector3& n : normalArray) {
        // Divide by hand: normalized() treats tiny vectors (small meshes) as zero.
        const float length = n.magnitude();
        // A vertex used by no triangle, or whose faces cancel out, has length 0 and gets up
        // instead of a division by zero.
        n = length > 0.0f ? n * (1.0f / length) : Vector3::up;
    }
    Touch();
}

void Mesh::RecalculateBounds() {
    if (positions.empty()) {
        box = Bounds();
        return;
    }
    Vector3 lo = positions[0], hi = positions[0];
    for (const Vector3& p : positions) {
        lo = Vector3::Min(lo, p);
        hi = Vector3::Max(hi, p);
    }
    box.SetMinMax(lo, hi);
}

}  // namespace fc
