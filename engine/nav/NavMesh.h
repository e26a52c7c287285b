#pragma once

#include "engine/math/Vector3.h"
#include "engine/nav/NavMeshBuildSettings.h"

#include <memory>
#include <span>
#include <vector>

namespace fc {

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };

struct NavMeshHit {
    Vector3 position;
    float distance = 0.0f;
    bool hit = false;
};

// A path's corners from start to end, start and end included. Reuse one
// NavMeshPath across queries: its corner storage is kept.
struct NavMeshPath {
    std::vector<Vector3> corners;
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;

    void ClearCorners() { corners.clear(); status = NavMeshPathStatus::PathInvalid; }
    // Sum of the corner-to-corner distances.
    float length() const;
};

// A baked navigation mesh and the queries on it. Main thread only: the queries
// share one search buffer.
class NavMesh {
public:
    // Bakes walkable polygons from a triangle soup (world space; a triangle is
    // walkable on the side its normal Cross(b - a, c - a) points to). Bad
    // triangles are skipped and logged; null when nothing walkable results.
    static std::shared_ptr<NavMesh> Bake(std::span<const Vector3> vertices, std::span<const int> triangles,
                                         const NavMeshBuildSettings& settings = {});
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Nearest point of the mesh within maxDistance of `point`.
    bool SamplePosition(const Vector3& point, NavMeshHit& hit, float maxDistance) const;
    // Shortest path between the mesh points nearest to `from` and `to` (each
    // searched within about an agent height). False, with PathInvalid, when
    // either end is off the mesh; a path to the reachable point nearest `to`
    // is PathPartial and returns true.
    bool CalculatePath(const Vector3& from, const Vector3& to, NavMeshPath& path) const;
    // Walks the mesh surface from `from` towards `to`; true when an edge stops
    // it first, with hit.position at that edge.
    bool Raycast(const Vector3& from, const Vector3& to, NavMeshHit& hit) const;

    const NavMeshBuildSettings& settings() const;
    int tileCount() const;
    int polygonCount() const;
    Vector3 boundsMin() const;
    Vector3 boundsMax() const;

    // Engine-internal: the backend objects behind this mesh.
    struct Impl;
    Impl& impl() const { return *pimpl; }

private:
    explicit NavMesh(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> pimpl;
};

}  // namespace fc
