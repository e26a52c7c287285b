#pragma once

#include "engine/core/EngineSubsystem.h"
#include "engine/math/Vector3.h"
#include "engine/nav/NavMesh.h"

#include <memory>
#include <string_view>
#include <vector>

namespace fc {

class NavCrowd;
class NavMeshAgent;
class NavMeshSurface;

// The level's navigation: the mesh the surfaces added, and the crowd that
// moves every enabled NavMeshAgent on it after Update, in scaled time (nothing
// moves while the time scale is 0). Reach it with
// Engine::Current()->GetOrAddSubsystem<NavigationSystem>().
class NavigationSystem : public EngineSubsystem {
public:
    FramePhase profilePhase() const override { return FramePhase::Navigation; }
    NavigationSystem();
    ~NavigationSystem() override;

    // How far from a requested destination SetDestination looks for the mesh.
    Vector3 destinationSearchExtents{5.0f, 5.0f, 5.0f};

    // The mesh agents walk on: the data added last by a surface still enabled.
    // Null when there is none.
    const std::shared_ptr<NavMesh>& navMesh() const { return activeMesh; }
    int agentCount() const { return static_cast<int>(agents.size()); }
    // Crowd slots in use and allocated (0 without a mesh).
    int crowdAgentCount() const;
    int crowdCapacity() const;

    void OnAfterUpdate(float deltaTime) override;
    void OnSceneLoaded(Scene& scene) override;
    void OnShutdown() override;

    // ---- for NavMeshSurface ----
    void RegisterSurface(NavMeshSurface& surface);
    void UnregisterSurface(NavMeshSurface& surface);
    void AddData(NavMeshSurface& surface);
    void RemoveData(NavMeshSurface& surface);

    // ---- for NavMeshAgent ----
    void RegisterAgent(NavMeshAgent& agent);
    void UnregisterAgent(NavMeshAgent& agent);
    bool SetDestination(NavMeshAgent& agent, const Vector3& target);
    void ResetPath(NavMeshAgent& agent);
    bool Warp(NavMeshAgent& agent, const Vector3& position);
    float ExactRemainingDistance(const NavMeshAgent& agent) const;

private:
    void ActivateMesh(std::shared_ptr<NavMesh> mesh);
    void BakeQueuedSurfaces();
    void Detach(NavMeshAgent& agent);
    bool Place(NavMeshAgent& agent, const Vector3& position);
    bool Request(NavMeshAgent& agent, const Vector3& target);
    void LogNoMeshOnce(std::string_view agentName);
    void SteerAgent(NavMeshAgent& agent);
    void ReadBackAgent(NavMeshAgent& agent, float deltaTime);
    float SpeedLimit(const NavMeshAgent& agent) const;
    bool OnFinalApproach(const NavMeshAgent& agent) const;

    std::vector<NavMeshAgent*> agents;
    std::vector<NavMeshSurface*> surfaces;
    std::vector<NavMeshSurface*> dataStack;  // surfaces with data added, newest last
    std::shared_ptr<NavMesh> activeMesh;
    std::unique_ptr<NavCrowd> crowd;
    bool loggedNoMesh = false;
};

}  // namespace fc
