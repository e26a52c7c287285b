#pragma once

#include "engine/nav/NavMeshBuildSettings.h"

#include <span>

class dtNavMesh;

namespace fc {

struct NavMeshBakeStats {
    int tileCount = 0;
    int polygonCount = 0;
    int skippedTriangles = 0;
    float boundsMin[3] = {0.0f, 0.0f, 0.0f};
    float boundsMax[3] = {0.0f, 0.0f, 0.0f};
};

// Module-private: turns a triangle soup into a tiled Detour mesh with Recast.
// Kept apart from NavMesh so the public header never sees a backend type.
class NavMeshBaker {
public:
    // `xyz` holds three floats per vertex, `triangles` three indices per
    // triangle; a triangle is walkable on the side its normal (b-a)x(c-a)
    // points to. Returns null, after logging why, when nothing walkable
    // results. The caller owns the mesh (dtFreeNavMesh).
    // Invalid values are logged and replaced by the defaults.
    static NavMeshBuildSettings Sanitise(const NavMeshBuildSettings& settings);

    // `settings` must have been through Sanitise.
    static dtNavMesh* Bake(std::span<const float> xyz, std::span<const int> triangles,
                           const NavMeshBuildSettings& settings, NavMeshBakeStats& stats);
};

}  // namespace fc
