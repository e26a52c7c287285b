#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuildSettings.h"

#include <memory>
#include <span>
#include <vector>

namespace fc {

class NavigationSystem;

// The walkable ground of a level. It bakes a navigation mesh when its scene
// has loaded (or on BuildNavMesh) from the static colliders on `layerMask`,
// or from source geometry given directly, and adds it to the navigation system
// while enabled. Disabled or absent: the level has no mesh and agents stand still.
class NavMeshSurface : public Behaviour {
public:
    NavMeshBuildSettings settings;
    int layerMask = ~0;
    bool buildOnSceneLoad = true;

    // Bakes now (replacing earlier data) and, when enabled, adds the result.
    // False, after logging why, when nothing walkable was found.
    bool BuildNavMesh();
    // World-space triangles to bake from instead of the colliders (level data,
    // tests). An empty soup goes back to the colliders.
    void SetSourceGeometry(std::span<const Vector3> vertices, std::span<const int> triangles);

    // Adds the baked data to the navigation system, baking first if there is
    // none yet. RemoveData takes it out again.
    void AddData();
    void RemoveData();

    const std::shared_ptr<NavMesh>& navMeshData() const { return data; }
    bool dataAdded() const { return added; }

    void OnEnable() override;
    void OnDisable() override;
    ~NavMeshSurface() override;

private:
    friend class NavigationSystem;
    void CollectGeometry(std::vector<Vector3>& vertices, std::vector<int>& triangles) const;
    NavigationSystem* System();

    std::vector<Vector3> sourceVertices;
    std::vector<int> sourceTriangles;
    std::shared_ptr<NavMesh> data;
    NavigationSystem* system = nullptr;
    bool added = false;
    // Enabled after its scene loaded: bakes at the end of the frame, once the
    // code that created it has set its fields.
    bool bakeQueued = false;
};

}  // namespace fc
