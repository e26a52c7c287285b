/*
 * Bakes a triangle soup into a tiled Detour mesh. Bake gathers the usable triangles, lays a grid
 * over their bounds, bins the triangles by tile and lets worker threads take tiles through voxels,
 * regions and polygons to a packed data block. BakeSource is filled before the threads start and
 * only read by them, while each worker has its own TileScratch. The blocks then join the mesh on
 * the calling thread, and the mesh takes over their memory. Settings must have passed through
 * Sanitise, since the cell sizes serve as divisors.
 */
#include "engine/nav/NavMeshBaker.h"

#include "engine/platform/Log.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace fc {
namespace {

// Set on walkable polygons by BuildPolygons. Detour's default filter passes over polygons whose
// flags are all zero.
constexpr unsigned short walkableFlag = 1;
// 32-bit polygon references leave 22 bits for tile and polygon indices.
constexpr int refIndexBits = 22;
// 14 bits address 16384 tiles, which leaves 8 of the 22 bits, or 256 polygons, for each tile.
constexpr int maxTileBits = 14;

// Forwards Recast's own complaints (out of memory, too many vertices) to our log.
class RecastLog : public rcContext {
public:
    // The base constructor switches on both logging and timers; only the logging is wanted.
    RecastLog() : rcContext(true) { enableTimer(false); }

protected:
    // The message is appended by its length, with a negative length taken as empty.
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_PROGRESS) return;
        std::string line = "NavMesh bake: ";
        line.append(msg, static_cast<std::size_t>(std::max(len, 0)));
        Log::Write(category == RC_LOG_ERROR ? LogLevel::Error : LogLevel::Warning, line);
    }
};

// These deleters pair each Recast allocation with its own free function, so the early returns
// below release everything.
struct HeightfieldDeleter { void operator()(rcHeightfield* p) const { rcFreeHeightField(p); } };
struct CompactDeleter { void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); } };
struct ContoursDeleter { void operator()(rcContourSet* p) const { rcFreeContourSet(p); } };
struct PolyMeshDeleter { void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); } };
struct DetailDeleter { void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); } };

// One baked tile. Null `data` means the tile produced nothing. Otherwise the block comes from
// Detour's allocator and must be released with dtFree unless a mesh has taken it over.
struct TileData {
    unsigned char* data = nullptr;
    int size = 0;
    int polygons = 0;
};

// The cleaned-up input and the tile grid laid over it.
struct BakeSource {
    std::vector<float> verts;
    std::vector<int> tris;
    float bmin[3];
    float bmax[3];
    int tilesX = 0;
    int tilesZ = 0;
    float tileWorld = 0.0f;
    std::vector<std::vector<int>> trianglesByTile;
};

bool IsFinite(const float* v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

}  // namespace

// Replaces each bad value with its default and warns, so a bake goes on with usable numbers. The
// thread count is not checked here; WorkerCount clamps it.
NavMeshBuildSettings NavMeshBaker::Sanitise(const NavMeshBuildSettings& in) {
    NavMeshBuildSettings s = in;
    NavMeshBuildSettings defaults;
    auto fix = [](float& value, float fallback, float min, const char* name) {
        // NaN and infinity fail the first test, values under the minimum the second. A radius of 0
        // passes, while a cellSize of 0 falls back because later steps divide by it.
        if (std::isfinite(value) && value >= min) return;
        Log::Warning(std::string("NavMesh bake: invalid ") + name + " " + std::to_string(value) +
                     ", using " + std::to_string(fallback));
        value = fallback;
    };
    fix(s.agentRadius, defaults.agentRadius, 0.0f, "agentRadius");
    fix(s.agentHeight, defaults.agentHeight, 0.05f, "agentHeight");
    fix(s.agentMaxClimb, defaults.agentMaxClimb, 0.0f, "agentMaxClimb");
    fix(s.cellSize, defaults.cellSize, 0.01f, "cellSize");
    fix(s.cellHeight, defaults.cellHeight, 0.01f, "cellHeight");
    fix(s.minRegionArea, defaults.minRegionArea, 0.0f, "minRegionArea");
    if (!std::isfinite(s.agentMaxSlope) || s.agentMaxSlope < 0.0f || s.agentMaxSlope > 90.0f) {
        Log::Warning("NavMesh bake: agentMaxSlope must be 0..90 degrees, using 45");
        s.agentMaxSlope = defaults.agentMaxSlope;
    }
    if (s.tileSize < 16 || s.tileSize > 1024) {
        Log::Warning("NavMesh bake: tileSize must be 16..1024 cells, using 64");
        s.tileSize = defaults.tileSize;
    }
    return s;
}

namespace {

// Drops triangles that would make Recast read out of bounds or produce NaNs.
bool Gather(std::span<const float> xyz, std::span<const int> triangles, BakeSource& src,
            NavMeshBakeStats& stats) {
    const int vertexCount = static_cast<int>(xyz.size() / 3);
    if (triangles.size() % 3 != 0)
        Log::Warning("NavMesh bake: index count " + std::to_string(triangles.size()) +
                     " is not a multiple of 3; the trailing indices are ignored");
    // The vertices are copied whole, bad ones included, so that triangle indices stay valid
    // without renumbering.
    src.verts.assign(xyz.begin(), xyz.begin() + vertexCount * 3);
    src.tris.reserve(triangles.size() / 3 * 3);
    // The bound t + 2 drops an incomplete last triangle: 7 indices give two triangles and one
    // ignored index.
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const int a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        const bool inRange = a >= 0 && b >= 0 && c >= 0 && a < vertexCount && b < vertexCount &&
                             c < vertexCount;
        if (!inRange || !IsFinite(&xyz[a * 3]) || !IsFinite(&xyz[b * 3]) || !IsFinite(&xyz[c * 3])) {
            ++stats.skippedTriangles;
            continue;
        }
        src.tris.insert(src.tris.end(), {a, b, c});
    }
    if (stats.skippedTriangles > 0)
        Log::Warning("NavMesh bake: skipped " + std::to_string(stats.skippedTriangles) +
                     " triangles with bad indices or non-finite vertices");
    if (src.tris.empty()) {
        Log::Error("NavMesh bake: no usable triangles; no navigation mesh");
        return false;
    }
    src.bmin[0] = src.bmin[1] = src.bmin[2] = INFINITY;
    src.bmax[0] = src.bmax[1] = src.bmax[2] = -INFINITY;
    // Bounds cover only vertices that kept triangles use, so a stray or non-finite vertex cannot
    // stretch the tile grid.
    for (int index : src.tris)
        for (int k = 0; k < 3; ++k) {
            src.bmin[k] = std::min(src.bmin[k], src.verts[index * 3 + k]);
            src.bmax[k] = std::max(src.bmax[k], src.verts[index * 3 + k]);
        }
    return true;
}

// Extra cells around each tile, so that erosion by the agent radius sees the geometry beyond the
// tile's edge. Radius 0.6 with cells of 0.25 is 2.4, rounded up to 3, plus 3 gives 6.
int BorderCells(const NavMeshBuildSettings& s) {
    return static_cast<int>(std::ceil(s.agentRadius / s.cellSize)) + 3;
}

// Each tile sees the triangles that touch it or its border, so tiles bake alone.
void BinTriangles(const NavMeshBuildSettings& s, BakeSource& src) {
    // The same border, in world units, that TileConfig adds. If the two differed, a tile could
    // miss triangles inside its own grid.
    const float border = BorderCells(s) * s.cellSize;
    src.trianglesByTile.assign(static_cast<std::size_t>(src.tilesX) * src.tilesZ, {});
    const int count = static_cast<int>(src.tris.size() / 3);
    for (int t = 0; t < count; ++t) {
        float minX = INFINITY, maxX = -INFINITY, minZ = INFINITY, maxZ = -INFINITY;
        for (int k = 0; k < 3; ++k) {
            const float* v = &src.verts[src.tris[t * 3 + k] * 3];
            minX = std::min(minX, v[0]); maxX = std::max(maxX, v[0]);
            minZ = std::min(minZ, v[2]); maxZ = std::max(maxZ, v[2]);
        }
        auto cell = [&](float value, float origin, int tiles) {
            const int i = static_cast<int>(std::floor((value - origin) / src.tileWorld));
            // The clamp is needed because the border reaches outside the grid, and because a value
            // exactly on the far bound would index one tile too many.
            return std::clamp(i, 0, tiles - 1);
        };
        // With 16 m tiles from x = 0 and a 1.5 m border, a triangle spanning x 15 to 15.5 widens
        // to 13.5 to 17 and lands in tiles 0 and 1.
        const int x0 = cell(minX - border, src.bmin[0], src.tilesX);
        const int x1 = cell(maxX + border, src.bmin[0], src.tilesX);
        const int z0 = cell(minZ - border, src.bmin[2], src.tilesZ);
        const int z1 = cell(maxZ + border, src.bmin[2], src.tilesZ);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) src.trianglesByTile[z * src.tilesX + x].push_back(t);
    }
}

// Converts world-unit settings into Recast's cell units for one tile. The bounds take in the
// border on x and z, while the height range is that of the whole level.
rcConfig TileConfig(const NavMeshBuildSettings& s, const BakeSource& src, int tx, int tz) {
    rcConfig cfg;
    std::memset(&cfg, 0, sizeof(cfg));
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Rounding is on the cautious side: height and radius go up, climb goes down. With cells of
    // 0.2, a 1.9 height needs 10 cells and a 0.5 climb allows 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    cfg.maxEdgeLen = static_cast<int>(12.0f / s.cellSize);
    cfg.maxSimplificationError = 1.3f;
    // An area in world units becomes a cell count: 2 with cells of 0.25 is 2 / 0.0625 = 32 cells.
    cfg.minRegionArea = static_cast<int>(s.minRegionArea / (s.cellSize * s.cellSize));
    // Already a cell count, so unlike minRegionArea its world size changes with cellSize.
    cfg.mergeRegionArea = 400;
    // Detour refuses polygons with more vertices than this.
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = s.tileSize;
    cfg.borderSize = BorderCells(s);
    // The grid must match the bounds below. With 64-cell tiles, a border of 6 and cells of 0.25,
    // the width is 76 cells or 19 m; tile 1 then runs from 14.5 to 33.5 for a level that starts at
    // 0.
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    cfg.detailSampleDist = s.cellSize * 6.0f;
    cfg.detailSampleMaxError = s.cellHeight;
    cfg.bmin[0] = src.bmin[0] + tx * src.tileWorld - cfg.borderSize * cfg.cs;
    cfg.bmin[1] = src.bmin[1];
    cfg.bmin[2] = src.bmin[2] + tz * src.tileWorld - cfg.borderSize * cfg.cs;
    cfg.bmax[0] = src.bmin[0] + (tx + 1) * src.tileWorld + cfg.borderSize * cfg.cs;
    cfg.bmax[1] = src.bmax[1];
    cfg.bmax[2] = src.bmin[2] + (tz + 1) * src.tileWorld + cfg.borderSize * cfg.cs;
    return cfg;
}

// Per-thread buffers reused from tile to tile.
struct TileScratch {
    RecastLog ctx;
    std::vector<int> tris;
    std::vector<int> downTris;
    std::vector<unsigned char> areas;
};

// Uses the winding normal Cross(b - a, c - a). The -0.1 limit leaves out walls and faces tilted
// less than about 6 degrees past vertical, and the length test keeps degenerate triangles from
// dividing by zero.
bool FacesDown(const float* verts, const int* tri) {
    const float* a = &verts[tri[0] * 3];
    const float* b = &verts[tri[1] * 3];
    const float* c = &verts[tri[2] * 3];
    float e0[3], e1[3], n[3];
    rcVsub(e0, b, a);
    rcVsub(e1, c, a);
    rcVcross(n, e0, e1);
    const float length = std::sqrt(rcVdot(n, n));
    return length > 0.0f && n[1] / length < -0.1f;
}

// Recast voxelises surfaces, not volumes, so the floor under a box standing on
// it stays walkable: an island sealed inside the box that path queries could
// snap to. A downward face resting on a walkable span means something solid
// sits there, so that span is cleared.
void ClearCoveredSpans(const rcHeightfield& ceilings, int walkableClimb, rcHeightfield& solid) {
    // Both heightfields share size and origin, so index i is the same column in each.
    for (int i = 0; i < solid.width * solid.height; ++i) {
        if (!ceilings.spans[i]) continue;
        for (rcSpan* floor = solid.spans[i]; floor; floor = floor->next) {
            if (floor->area == RC_NULL_AREA) continue;
            const int top = static_cast<int>(floor->smax);
            for (const rcSpan* cover = ceilings.spans[i]; cover; cover = cover->next) {
                const int bottom = static_cast<int>(cover->smin);
                // With a floor top at 10 and a climb of 2, faces with their bottom at 9 to 12
                // clear the floor. Higher ones are left to the headroom filter in Voxelise.
                if (bottom >= top - 1 && bottom <= top + walkableClimb) floor->area = RC_NULL_AREA;
            }
        }
    }
}

// Fills `solid` with the tile's triangles, then clears floors that have something standing on
// them. False means that Recast failed, not that the tile is empty.
bool Rasterise(const NavMeshBuildSettings& s, const BakeSource& src, const std::vector<int>& tileTris,
               const rcConfig& cfg, TileScratch& scratch, rcHeightfield& solid) {
    scratch.tris.clear();
    // Copies indices only; they still point into the shared vertex array.
    for (int t : tileTris)
        scratch.tris.insert(scratch.tris.end(), {src.tris[t * 3], src.tris[t * 3 + 1], src.tris[t * 3 + 2]});
    const int count = static_cast<int>(tileTris.size());
    const int vertexCount = static_cast<int>(src.verts.size() / 3);
    // The areas must be reset for each tile, because the marking call sets the walkable entries
    // and leaves the others as they were.
    scratch.areas.assign(tileTris.size(), RC_NULL_AREA);
    rcMarkWalkableTriangles(&scratch.ctx, s.agentMaxSlope, src.verts.data(), vertexCount,
                            scratch.tris.data(), count, scratch.areas.data());
    if (!rcRasterizeTriangles(&scratch.ctx, src.verts.data(), vertexCount, scratch.tris.data(),
                              scratch.areas.data(), count, solid, cfg.walkableClimb))
        return false;

    // Downward faces go into a second heightfield of the same grid.
    scratch.downTris.clear();
    for (int t = 0; t < count; ++t)
        if (FacesDown(src.verts.data(), &scratch.tris[t * 3]))
            scratch.downTris.insert(scratch.downTris.end(), scratch.tris.begin() + t * 3, scratch.tris.begin() + t * 3 + 3);
    // Without downward faces there is nothing to clear, which saves building a second heightfield.
    if (scratch.downTris.empty()) return true;
    const int downCount = static_cast<int>(scratch.downTris.size() / 3);
    // Any non-null area would do, since ClearCoveredSpans reads only the heights of these spans.
    scratch.areas.assign(static_cast<std::size_t>(downCount), RC_WALKABLE_AREA);
    std::unique_ptr<rcHeightfield, HeightfieldDeleter> ceilings(rcAllocHeightfield());
    if (!ceilings ||
        !rcCreateHeightfield(&scratch.ctx, *ceilings, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return false;
    if (!rcRasterizeTriangles(&scratch.ctx, src.verts.data(), vertexCount, scratch.downTris.data(),
                              scratch.areas.data(), downCount, *ceilings, 0))
        return false;
    ClearCoveredSpans(*ceilings, cfg.walkableClimb, solid);
    return true;
}

using CompactPtr = std::unique_ptr<rcCompactHeightfield, CompactDeleter>;
using PolyMeshPtr = std::unique_ptr<rcPolyMesh, PolyMeshDeleter>;
using DetailPtr = std::unique_ptr<rcPolyMeshDetail, DetailDeleter>;

// Triangles -> filtered, eroded open space with watershed regions (the best
// polygons for open battlefields). Null on failure, which Recast has logged.
CompactPtr Voxelise(const NavMeshBuildSettings& s, const BakeSource& src, const std::vector<int>& tileTris,
                    const rcConfig& cfg, TileScratch& scratch) {
    rcContext* ctx = &scratch.ctx;
    std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return nullptr;
    if (!Rasterise(s, src, tileTris, cfg, scratch, *solid)) return nullptr;
    // The filters edit span areas in place, so they run after the covered floors are cleared and
    // before the compact field, which keeps only the spans still walkable.
    rcFilterLowHangingWalkableObstacles(ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(ctx, cfg.walkableHeight, *solid);

    CompactPtr chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) return nullptr;
    // The order matters: erosion shrinks the walkable area by the agent radius, the distance field
    // measures what is left, and the regions grow from that field.
    if (!rcErodeWalkableArea(ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(ctx, *chf) ||
        !rcBuildRegions(ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
        return nullptr;
    return chf;
}

// Regions -> polygons and their height detail; false when the tile has none.
bool BuildPolygons(const rcConfig& cfg, rcContext* ctx, rcCompactHeightfield& chf, PolyMeshPtr& poly,
                   DetailPtr& detail) {
    std::unique_ptr<rcContourSet, ContoursDeleter> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(ctx, chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) return false;
    // No contours is a normal result for a tile without walkable ground, so nothing is logged.
    if (contours->nconts == 0) return false;
    poly.reset(rcAllocPolyMesh());
    if (!poly || !rcBuildPolyMesh(ctx, *contours, cfg.maxVertsPerPoly, *poly)) return false;
    detail.reset(rcAllocPolyMeshDetail());
    if (!detail || !rcBuildPolyMeshDetail(ctx, *poly, chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail))
        return false;
    for (int i = 0; i < poly->npolys; ++i) poly->flags[i] = poly->areas[i] == RC_WALKABLE_AREA ? walkableFlag : 0;
    return poly->npolys > 0;
}

// Packs the polygons into the block that addTile takes. The create parameters only borrow the
// Recast arrays, which may be freed once the block is made.
TileData Pack(const NavMeshBuildSettings& s, const rcConfig& cfg, const rcPolyMesh& poly,
              const rcPolyMeshDetail& detail, int tx, int tz) {
    const std::string where = std::to_string(tx) + "," + std::to_string(tz);
    // Vertex indices are 16 bits wide and 0xffff is reserved as the null index.
    if (poly.nverts >= 0xffff) {
        Log::Error("NavMesh bake: tile " + where + " has too many vertices; use a smaller tileSize");
        return {};
    }
    dtNavMeshCreateParams params;
    std::memset(&params, 0, sizeof(params));
    params.verts = poly.verts;
    params.vertCount = poly.nverts;
    params.polys = poly.polys;
    params.polyAreas = poly.areas;
    params.polyFlags = poly.flags;
    params.polyCount = poly.npolys;
    params.nvp = poly.nvp;
    params.detailMeshes = detail.meshes;
    params.detailVerts = detail.verts;
    params.detailVertsCount = detail.nverts;
    params.detailTris = detail.tris;
    params.detailTriCount = detail.ntris;
    // Detour wants these three in world units, unlike the cell counts in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    params.tileX = tx;
    // Detour calls the second grid axis y; here it runs along world z.
    params.tileY = tz;
    // The bounds come from the polygon mesh because Recast has taken the border off there; those
    // in cfg still include it.
    rcVcopy(params.bmin, poly.bmin);
    rcVcopy(params.bmax, poly.bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    TileData tile;
    if (!dtCreateNavMeshData(&params, &tile.data, &tile.size)) {
        Log::Error("NavMesh bake: could not pack tile " + where);
        return {};
    }
    tile.polygons = poly.npolys;
    return tile;
}

// Runs one tile from triangles to packed data. An empty tile and a failed one both come back with
// null data, which Bake skips, so one tile cannot stop the whole bake.
TileData BuildTile(const NavMeshBuildSettings& s, const BakeSource& src, int tx, int tz, TileScratch& scratch) {
    const std::vector<int>& tileTris = src.trianglesByTile[tz * src.tilesX + tx];
    if (tileTris.empty()) return {};
    const rcConfig cfg = TileConfig(s, src, tx, tz);
    CompactPtr chf = Voxelise(s, src, tileTris, cfg, scratch);
    PolyMeshPtr poly;
    DetailPtr detail;
    if (!chf || !BuildPolygons(cfg, &scratch.ctx, *chf, poly, detail)) return {};
    return Pack(s, cfg, *poly, *detail, tx, tz);
}

// A bakeThreads of 0 or less picks the hardware count, at most 8. That count may be reported as 0,
// which the clamp raises to 1, and there are never more workers than tiles.
int WorkerCount(const NavMeshBuildSettings& s, int tiles) {
    int wanted = s.bakeThreads > 0 ? s.bakeThreads
                                   : std::min(8, static_cast<int>(std::thread::hardware_concurrency()));
    return std::clamp(wanted, 1, std::max(tiles, 1));
}

std::vector<TileData> BuildTiles(const NavMeshBuildSettings& s, const BakeSource& src) {
    const int tiles = src.tilesX * src.tilesZ;
    // Sized in full before the threads start, so each worker writes its own elements and nothing
    // is reallocated.
    std::vector<TileData> out(static_cast<std::size_t>(tiles));
    std::atomic<int> next{0};
    auto work = [&] {
        TileScratch scratch;
        // The atomic counter hands out each tile once, so slow tiles do not hold up the other
        // workers. With 3 tiles along x, index 7 is x = 1, z = 2, matching the layout of
        // trianglesByTile.
        for (int i = next++; i < tiles; i = next++) out[i] = BuildTile(s, src, i % src.tilesX, i / src.tilesX, scratch);
    };
    const int workers = WorkerCount(s, tiles);
    std::vector<std::thread> threads;
    // Starts at 1 because the calling thread works as well.
    for (int w = 1; w < workers; ++w) threads.emplace_back(work);
    work();
    // The workers use this function's locals by reference, so they must finish before it returns.
    for (std::thread& t : threads) t.join();
    return out;
}

// Smallest number of bits that can index `count` items: 1 gives 0, 8 gives 3, 9 gives 4.
int BitsFor(int count) {
    int bits = 0;
    while ((1 << bits) < count) ++bits;
    return bits;
}

}  // namespace

// Returns a mesh that the caller must release with dtFreeNavMesh, or null after logging why.
dtNavMesh* NavMeshBaker::Bake(std::span<const float> xyz, std::span<const int> triangles,
                              const NavMeshBuildSettings& s, NavMeshBakeStats& stats) {
    stats = {};
    BakeSource src;
    if (!Gather(xyz, triangles, src, stats)) return nullptr;
    src.tileWorld = s.tileSize * s.cellSize;
    // Rounds up so the last tile covers the remainder: 40 m over 16 m tiles is 2.5, so 3 tiles. A
    // level with no extent on an axis still gets one.
    src.tilesX = std::max(1, static_cast<int>(std::ceil((src.bmax[0] - src.bmin[0]) / src.tileWorld)));
    src.tilesZ = std::max(1, static_cast<int>(std::ceil((src.bmax[2] - src.bmin[2]) / src.tileWorld)));
    const int tileBits = BitsFor(src.tilesX * src.tilesZ);
    if (tileBits > maxTileBits) {
        Log::Error("NavMesh bake: level spans " + std::to_string(src.tilesX) + "x" + std::to_string(src.tilesZ) +
                   " tiles, more than a navigation mesh can address; raise tileSize or cellSize");
        return nullptr;
    }
    BinTriangles(s, src);
    std::vector<TileData> tiles = BuildTiles(s, src);

    dtNavMeshParams params;
    std::memset(&params, 0, sizeof(params));
    // The same origin that TileConfig counts tiles from, without the border, so tile coordinates
    // and world positions agree.
    rcVcopy(params.orig, src.bmin);
    params.tileWidth = src.tileWorld;
    params.tileHeight = src.tileWorld;
    // Tiles and polygons share the index bits: 9 tiles take 4 bits, giving 16 tile slots and 18
    // bits, or 262144 polygons, per tile.
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << (refIndexBits - tileBits);
    dtNavMesh* mesh = dtAllocNavMesh();
    if (!mesh || dtStatusFailed(mesh->init(&params))) {
        Log::Error("NavMesh bake: could not allocate the navigation mesh");
        // No mesh owns the blocks yet, so they are freed one by one.
        for (TileData& t : tiles) dtFree(t.data);
        dtFreeNavMesh(mesh);
        return nullptr;
    }
    // Tiles join in grid order whatever thread baked them, so references and
    // therefore paths are the same from run to run.
    for (TileData& t : tiles) {
        if (!t.data) continue;
        // With DT_TILE_FREE_DATA the mesh owns the block once the call succeeds. After a failure
        // it is still ours to free.
        if (dtStatusFailed(mesh->addTile(t.data, t.size, DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(t.data);
            continue;
        }
        ++stats.tileCount;
        stats.polygonCount += t.polygons;
    }
    // The statistics count only tiles that joined, so this also catches a bake in which none did.
    if (stats.polygonCount == 0) {
        Log::Error("NavMesh bake: the geometry has no walkable surface for agents of radius " +
                   std::to_string(s.agentRadius) + " m and height " + std::to_string(s.agentHeight) + " m");
        dtFreeNavMesh(mesh);
        return nullptr;
    }
    rcVcopy(stats.boundsMin, src.bmin);
    rcVcopy(stats.boundsMax, src.bmax);
    return mesh;
}

}  // namespace fc
