/*
 * Wraps a Detour mesh and its path search behind engine types. Bake cleans the settings, has the
 * baker build the mesh and attaches a query object to it. SamplePosition, CalculatePath and
 * Raycast reject non-finite input, snap a world point to a polygon through FindNearest and start
 * the Detour search from there. CalculatePath and Raycast also write to the buffers held in Impl,
 * so one call overwrites the other's scratch results although both are const.
 */
#include "engine/nav/NavMesh.h"

#include "engine/nav/NavMeshImpl.h"
#include "engine/platform/Log.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cfloat>
#include <string>

namespace fc {
namespace {

Vector3 ToVector(const float* v) { return {v[0], v[1], v[2]}; }

void ToFloats(const Vector3& v, float* out) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

bool IsFinite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// Fewer than two corners give 0. Corners (0,0,0), (3,0,0), (3,0,4) give 3 + 4 = 7.
float NavMeshPath::length() const {
    float total = 0.0f;
    for (std::size_t i = 1; i < corners.size(); ++i) total += Vector3::Distance(corners[i - 1], corners[i]);
    return total;
}

// The query holds a pointer to the mesh, so it goes first. Both calls accept null, which happens
// when Bake gives up halfway.
NavMesh::Impl::~Impl() {
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
}

// Folds a failed search and an empty search box into 0, Detour's null reference. Read `nearest`
// only when the result is non-zero.
dtPolyRef NavMesh::Impl::FindNearest(const float* point, const float* halfExtents, float* nearest) const {
    dtPolyRef ref = 0;
    if (dtStatusFailed(query->findNearestPoly(point, halfExtents, &filter, &ref, nearest))) return 0;
    return ref;
}

std::shared_ptr<NavMesh> NavMesh::Bake(std::span<const Vector3> vertices, std::span<const int> triangles,
                                       const NavMeshBuildSettings& settings) {
    static_assert(sizeof(Vector3) == 3 * sizeof(float), "Vector3 is read as packed floats");
    auto impl = std::make_unique<Impl>();
    // The cleaned settings are kept because the path queries size their search boxes from the
    // agent radius and height the mesh was baked with.
    impl->settings = NavMeshBaker::Sanitise(settings);
    // front() on an empty span is undefined, so no vertices become a null pointer with length 0.
    const float* xyz = vertices.empty() ? nullptr : &vertices.front().x;
    impl->mesh = NavMeshBaker::Bake(std::span<const float>(xyz, vertices.size() * 3), triangles, impl->settings,
                                    impl->stats);
    // The baker has already logged the reason.
    if (!impl->mesh) return nullptr;
    impl->query = dtAllocNavMeshQuery();
    if (!impl->query || dtStatusFailed(impl->query->init(impl->mesh, Impl::maxSearchNodes))) {
        Log::Error("NavMesh: could not allocate the path search");
        return nullptr;
    }
    Log::Info("NavMesh: baked " + std::to_string(impl->stats.polygonCount) + " polygons in " +
              std::to_string(impl->stats.tileCount) + " tiles");
    // The constructor is private, so make_shared could not reach it.
    return std::shared_ptr<NavMesh>(new NavMesh(std::move(impl)));
}

NavMesh::NavMesh(std::unique_ptr<Impl> impl) : pimpl(std::move(impl)) {}
NavMesh::~NavMesh() = default;

bool NavMesh::SamplePosition(const Vector3& point, NavMeshHit& hit, float maxDistance) const {
    hit = {};
    // Written as a negated comparison so that a NaN distance is rejected too.
    if (!IsFinite(point) || !(maxDistance > 0.0f)) return false;
    // An infinite maxDistance is allowed; the cap keeps the search box finite.
    const float extent = std::min(maxDistance, 1e6f);
    const float center[3] = {point.x, point.y, point.z};
    const float half[3] = {extent, extent, extent};
    float nearest[3];
    if (!pimpl->FindNearest(center, half, nearest)) return false;
    const float distance = dtVdist(center, nearest);
    // The search box reaches further than the radius: with maxDistance 1, a point 0.9 away on both
    // x and z fits the box but is about 1.27 away.
    if (distance > maxDistance) return false;
    hit.position = ToVector(nearest);
    hit.distance = distance;
    hit.hit = true;
    return true;
}

bool NavMesh::CalculatePath(const Vector3& from, const Vector3& to, NavMeshPath& path) const {
    path.ClearCorners();
    if (!IsFinite(from) || !IsFinite(to)) return false;
    // Sideways reach is twice the agent radius but at least 1: radius 0.5 gives 1, radius 0.8
    // gives 1.6.
    const float horizontal = std::max(1.0f, pimpl->settings.agentRadius * 2.0f);
    const float half[3] = {horizontal, pimpl->settings.agentHeight, horizontal};
    float start[3], end[3], startOnMesh[3], endOnMesh[3];
    ToFloats(from, start);
    ToFloats(to, end);
    const dtPolyRef startRef = pimpl->FindNearest(start, half, startOnMesh);
    const dtPolyRef endRef = pimpl->FindNearest(end, half, endOnMesh);
    if (!startRef || !endRef) return false;

    int polyCount = 0;
    const dtStatus status = pimpl->query->findPath(startRef, endRef, startOnMesh, endOnMesh, &pimpl->filter,
                                                   pimpl->polys.data(), &polyCount, Impl::maxPathPolygons);
    // Failing here leaves the empty PathInvalid result that ClearCorners set up.
    if (dtStatusFailed(status) || polyCount == 0) return false;
    // A partial search ends on the polygon nearest the goal; aim at its closest point.
    const bool partial = dtStatusDetail(status, DT_PARTIAL_RESULT) || pimpl->polys[polyCount - 1] != endRef;
    // Overwrites the end point in place, so that the corner search below stays inside the polygons
    // found.
    if (partial) pimpl->query->closestPointOnPoly(pimpl->polys[polyCount - 1], endOnMesh, endOnMesh, nullptr);

    int cornerCount = 0;
    // Each corner takes three floats in the buffer.
    const int maxCorners = static_cast<int>(pimpl->straight.size() / 3);
    pimpl->query->findStraightPath(startOnMesh, endOnMesh, pimpl->polys.data(), polyCount,
                                   pimpl->straight.data(), nullptr, nullptr, &cornerCount, maxCorners);
    for (int i = 0; i < cornerCount; ++i) path.corners.push_back(ToVector(&pimpl->straight[i * 3]));
    path.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    return cornerCount > 0;
}

bool NavMesh::Raycast(const Vector3& from, const Vector3& to, NavMeshHit& hit) const {
    hit = {};
    if (!IsFinite(from) || !IsFinite(to)) return false;
    const float horizontal = std::max(1.0f, pimpl->settings.agentRadius * 2.0f);
    const float half[3] = {horizontal, pimpl->settings.agentHeight, horizontal};
    float start[3], end[3], startOnMesh[3];
    ToFloats(from, start);
    ToFloats(to, end);
    const dtPolyRef startRef = pimpl->FindNearest(start, half, startOnMesh);
    if (!startRef) return false;
    float t = 0.0f, normal[3];
    int visited = 0;
    pimpl->query->raycast(startRef, startOnMesh, end, &pimpl->filter, &t, normal, pimpl->polys.data(), &visited,
                          Impl::maxPathPolygons);
    // Detour leaves t at FLT_MAX when the ray reaches the end without meeting an edge; otherwise t
    // is the fraction travelled, so 0.3 of a 10 m ray stops at 3 m.
    if (t == FLT_MAX) {
        hit.position = to;
        hit.distance = Vector3::Distance(ToVector(startOnMesh), to);
        return false;
    }
    float point[3];
    dtVlerp(point, startOnMesh, end, t);
    // The interpolated height lies on the straight line from start to end, not on the ground, so y
    // is taken from the last polygon visited.
    if (visited > 0) pimpl->query->getPolyHeight(pimpl->polys[visited - 1], point, &point[1]);
    hit.position = ToVector(point);
    hit.distance = dtVdist(startOnMesh, point);
    hit.hit = true;
    return true;
}

const NavMeshBuildSettings& NavMesh::settings() const { return pimpl->settings; }
int NavMesh::tileCount() const { return pimpl->stats.tileCount; }
int NavMesh::polygonCount() const { return pimpl->stats.polygonCount; }
// The bounds are those of the input triangles, not of the walkable area.
Vector3 NavMesh::boundsMin() const { return ToVector(pimpl->stats.boundsMin); }
Vector3 NavMesh::boundsMax() const { return ToVector(pimpl->stats.boundsMax); }

}  // namespace fc
