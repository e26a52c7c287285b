/*
 * Bakes a walkable mesh from triangles and hands it to the NavigationSystem, which puts it under
 * the agents. BuildNavMesh gathers the geometry, bakes it into `data` and, for an enabled surface,
 * adds it. OnEnable registers the surface and either adds data it already has or queues a bake for
 * the system to run later. `system` is the link back: without it, removal, disabling and
 * destruction do nothing.
 */
#include "engine/nav/NavMeshSurface.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Log.h"

namespace fc {

NavigationSystem* NavMeshSurface::System() {
    if (system) return system;
    Engine* engine = Engine::Current();
    return engine ? engine->GetOrAddSubsystem<NavigationSystem>() : nullptr;
}

NavMeshSurface::~NavMeshSurface() {
    if (system) system->UnregisterSurface(*this);
}

void NavMeshSurface::SetSourceGeometry(std::span<const Vector3> vertices, std::span<const int> triangles) {
    sourceVertices.assign(vertices.begin(), vertices.end());
    sourceTriangles.assign(triangles.begin(), triangles.end());
}

void NavMeshSurface::CollectGeometry(std::vector<Vector3>& vertices, std::vector<int>& triangles) const {
    // The vertex list alone decides: when it is empty the colliders are used.
    if (!sourceVertices.empty()) {
        vertices = sourceVertices;
        triangles = sourceTriangles;
        return;
    }
    if (PhysicsWorld* physics = PhysicsWorld::Current()) physics->CollectStaticGeometry(vertices, triangles, layerMask);
}

bool NavMeshSurface::BuildNavMesh() {
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    CollectGeometry(vertices, triangles);
    std::shared_ptr<NavMesh> baked = NavMesh::Bake(vertices, triangles, settings);
    if (!baked) {
        Log::Warning("NavMeshSurface '" + name() + "': bake failed; " +
                     (data ? "keeping the previous navigation mesh" : "the level has no navigation mesh"));
        return false;
    }
    data = std::move(baked);
    bakeQueued = false;
    // A surface already added goes in again, because the system runs on the previous mesh until
    // AddData activates the new one.
    if (added || isActiveAndEnabled())
        if (NavigationSystem* navigation = System()) navigation->AddData(*this);
    return true;
}

void NavMeshSurface::AddData() {
    if (!data && !BuildNavMesh()) return;
    // BuildNavMesh has already added its result when the surface is enabled.
    if (added) return;
    if (NavigationSystem* navigation = System()) {
        // Set here too, so the destructor can take a surface added while disabled off the system's
        // stack.
        system = navigation;
        navigation->AddData(*this);
    }
}

void NavMeshSurface::RemoveData() {
    if (system) system->RemoveData(*this);
}

void NavMeshSurface::OnEnable() {
    NavigationSystem* navigation = System();
    if (!navigation) return;
    navigation->RegisterSurface(*this);
    const Scene* scene = gameObject()->scene();
    if (data) {
        AddData();
    } else if (buildOnSceneLoad && scene && scene->isLoaded()) {
        bakeQueued = true;  // no later load to wait for
    }
}

void NavMeshSurface::OnDisable() {
    if (system) system->UnregisterSurface(*this);
}

}  // namespace fc
