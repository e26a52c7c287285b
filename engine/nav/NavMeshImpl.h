#pragma once

// Private to engine/nav's .cpp files: it pulls in Detour.

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBaker.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <vector>

namespace fc {

struct NavMesh::Impl {
    static constexpr int maxSearchNodes = 4096;
    static constexpr int maxPathPolygons = 512;

    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    NavMeshBuildSettings settings;
    NavMeshBakeStats stats;
    // Scratch of the queries, kept so a query allocates nothing.
    std::vector<dtPolyRef> polys = std::vector<dtPolyRef>(maxPathPolygons);
    std::vector<float> straight = std::vector<float>(maxPathPolygons * 3);

    ~Impl();
    // Nearest polygon to `point` within the box of the half extents; 0 when none.
    dtPolyRef FindNearest(const float* point, const float* halfExtents, float* nearest) const;
};

}  // namespace fc
