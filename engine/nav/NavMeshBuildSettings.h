#pragma once

namespace fc {

// How a navigation mesh is baked. Sizes are metres, angles degrees. The voxel
// sizes trade bake time for detail: 0.3 m cells keep a 0.4 m agent's corridors
// accurate to a few centimetres and still bake a 200 m level in well under a second.
struct NavMeshBuildSettings {
    float agentRadius = 0.4f;
    float agentHeight = 1.8f;
    float agentMaxClimb = 0.4f;
    float agentMaxSlope = 45.0f;

    float cellSize = 0.3f;
    // The mesh floats up to one cell height above the ground it was baked from.
    float cellHeight = 0.1f;
    // Cells along one tile side. Tiles bound the polygon size (long thin polygons
    // make poor corridors) and are baked in parallel.
    int tileSize = 64;
    // Islands smaller than this many square metres are dropped (clutter on rooftops).
    float minRegionArea = 2.0f;
    // Bake worker threads; 0 picks from the hardware (at most 8).
    int bakeThreads = 0;
};

}  // namespace fc
