/*
 * Joins surfaces, which supply meshes, to agents, which walk on them through one crowd. The newest
 * entry of `dataStack` supplies the active mesh, and a change of mesh builds a new crowd and
 * places the agents again. After each update, queued bakes run first, then every agent on the
 * crowd gets its parameters, the crowd moves, and the results are copied back to agents and
 * transforms. An agent's `crowdSlot` is its key into the crowd and is negative while it is off it.
 * `writtenPosition` records where the transform was left, which is how a move by other code is
 * noticed.
 */
#include "engine/nav/NavigationSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/platform/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace fc {
namespace {

// As a remaining distance this means unknown, which SpeedLimit reads as too far away to brake.
constexpr float infinity = std::numeric_limits<float>::infinity();
// Closer than this to where the agent last wrote it, the transform is taken as
// untouched; farther, someone moved it and the agent follows.
constexpr float teleportThreshold = 1e-3f;
constexpr float minTurnSpeed = 0.1f;
constexpr float arrivedGap = 0.01f;

bool IsFinite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::string Describe(const Vector3& v) {
    char text[96];
    std::snprintf(text, sizeof(text), "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
    return text;
}

Vector3 PlacementExtents(const NavMeshAgent& agent) {
    // The search box reaches two radii sideways but at least 1 m: radius 0.4 gives 1.0, radius
    // 0.75 gives 1.5. A radius or height that isn't finite falls back to a fixed extent.
    const float horizontal = std::isfinite(agent.radius) ? std::max(agent.radius * 2.0f, 1.0f) : 1.0f;
    return {horizontal, std::isfinite(agent.height) ? std::max(agent.height, 1.0f) : 2.0f, horizontal};
}

template <typename T>
void EraseValue(std::vector<T*>& list, T* value) {
    // Does nothing when the value is absent, so callers needn't check first.
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

}  // namespace

NavigationSystem::NavigationSystem() = default;

NavigationSystem::~NavigationSystem() {
    // The crowd reads the mesh, so it goes first.
    crowd.reset();
}

int NavigationSystem::crowdAgentCount() const { return crowd ? crowd->agentCount() : 0; }
int NavigationSystem::crowdCapacity() const { return crowd ? crowd->capacity() : 0; }

void NavigationSystem::OnShutdown() {
    // Agents and surfaces can outlive the system, so their pointers back to it are cleared before
    // the lists are.
    for (NavMeshAgent* agent : agents) {
        agent->system = nullptr;
        agent->crowdSlot = -1;
    }
    for (NavMeshSurface* surface : surfaces) {
        surface->system = nullptr;
        surface->added = false;
    }
    agents.clear();
    surfaces.clear();
    dataStack.clear();
    crowd.reset();
    activeMesh.reset();
}

// ---- surfaces ----

void NavigationSystem::RegisterSurface(NavMeshSurface& surface) {
    if (std::find(surfaces.begin(), surfaces.end(), &surface) == surfaces.end()) surfaces.push_back(&surface);
    surface.system = this;
}

void NavigationSystem::UnregisterSurface(NavMeshSurface& surface) {
    // Must come before `system` is cleared and the surface forgotten: it takes the surface off the
    // stack and may bring back an older mesh.
    RemoveData(surface);
    EraseValue(surfaces, &surface);
    surface.system = nullptr;
}

void NavigationSystem::AddData(NavMeshSurface& surface) {
    if (!surface.data) return;
    // Erasing first keeps one entry per surface and moves a rebaked surface to the top.
    EraseValue(dataStack, &surface);
    dataStack.push_back(&surface);
    surface.added = true;
    ActivateMesh(surface.data);
}

void NavigationSystem::RemoveData(NavMeshSurface& surface) {
    if (!surface.added) return;
    EraseValue(dataStack, &surface);
    surface.added = false;
    // With A added before B, removing B brings A's mesh back. Removing A instead leaves B's mesh
    // on top, and ActivateMesh returns without touching the crowd.
    ActivateMesh(dataStack.empty() ? nullptr : dataStack.back()->data);
}

void NavigationSystem::OnSceneLoaded(Scene& scene) {
    // A copy, so that a change to the list during a bake can't invalidate the loop.
    const std::vector<NavMeshSurface*> pending = surfaces;
    for (NavMeshSurface* surface : pending) {
        const bool inScene = surface->gameObject() && surface->gameObject()->scene() == &scene;
        if (inScene && surface->buildOnSceneLoad && !surface->data && surface->isActiveAndEnabled())
            surface->BuildNavMesh();
    }
}

// A new mesh means a new crowd: every agent is placed again where it stands
// and plans again towards the destination it had.
void NavigationSystem::ActivateMesh(std::shared_ptr<NavMesh> mesh) {
    // The same mesh keeps its crowd, and with it the paths under way.
    if (mesh == activeMesh) return;
    // The crowd reads the old mesh, so it must go before the last reference to that mesh may be
    // dropped below.
    crowd.reset();
    activeMesh = std::move(mesh);
    if (activeMesh) {
        crowd = std::make_unique<NavCrowd>(*activeMesh);
        loggedNoMesh = false;
    }
    for (NavMeshAgent* agent : agents) {
        // Read before Place, which clears the wish through Detach; `requestedDestination` itself
        // survives.
        const bool wanted = agent->wantsDestination;
        Place(*agent, agent->transform()->position());
        if (wanted && agent->crowdSlot >= 0) Request(*agent, agent->requestedDestination);
    }
}

// ---- agents ----

void NavigationSystem::RegisterAgent(NavMeshAgent& agent) {
    if (std::find(agents.begin(), agents.end(), &agent) == agents.end()) agents.push_back(&agent);
    agent.system = this;
    Place(agent, agent.transform()->position());
}

// Off the crowd, with no path, no wish and no speed.
void NavigationSystem::Detach(NavMeshAgent& agent) {
    if (crowd && agent.crowdSlot >= 0) crowd->Remove(agent.crowdSlot);
    agent.crowdSlot = -1;
    agent.onMesh = false;
    agent.wantsDestination = false;
    agent.pathState = NavMeshAgent::PathState::None;
    agent.currentVelocity = agent.steerVelocity = Vector3::zero;
    agent.remainingBound = infinity;
}

void NavigationSystem::UnregisterAgent(NavMeshAgent& agent) {
    Detach(agent);
    EraseValue(agents, &agent);
    agent.system = nullptr;
}

bool NavigationSystem::Place(NavMeshAgent& agent, const Vector3& position) {
    Detach(agent);
    // Recorded even if placing fails: OnAfterUpdate compares against it, so a stranded agent is
    // tried again only after it has moved, not every frame.
    agent.simulatedPosition = agent.writtenPosition = position;
    agent.wroteTransform = false;
    if (!crowd) return false;

    const NavCrowdAgentParams params{agent.radius, agent.height, agent.speed, agent.acceleration,
                                     agent.avoidancePriority};
    const int slot = crowd->Add(position, PlacementExtents(agent), params);
    if (slot < 0) {
        const bool full = crowd->agentCount() >= NavCrowd::maxCapacity;  // the crowd logged that itself
        if (!full && !agent.loggedOffMesh)
            Log::Warning("NavMeshAgent '" + agent.name() + "': not close enough to the navigation mesh at " +
                         Describe(position) + "; it stands still until warped onto it");
        // Holds back further warnings until the agent has been placed.
        agent.loggedOffMesh = true;
        return false;
    }
    agent.crowdSlot = slot;
    agent.onMesh = true;
    agent.loggedOffMesh = false;
    // The crowd's position is the point on the mesh, which can differ from the one asked for.
    agent.simulatedPosition = crowd->position(slot);
    // Enabling an agent snaps its object onto the mesh.
    if (agent.updatePosition) {
        agent.transform()->SetPosition(agent.simulatedPosition);
        // Without this the snap would look like a move by other code in the next frame.
        agent.writtenPosition = agent.simulatedPosition;
        agent.wroteTransform = true;
    }
    return true;
}

void NavigationSystem::LogNoMeshOnce(std::string_view agentName) {
    // One flag for all agents: the first one reports, and the flag is reset when a mesh becomes
    // active.
    if (loggedNoMesh) return;
    loggedNoMesh = true;
    Log::Warning("NavMeshAgent '" + std::string(agentName) +
                 "': the level has no navigation mesh; agents stand still");
}

bool NavigationSystem::SetDestination(NavMeshAgent& agent, const Vector3& target) {
    if (!IsFinite(target)) {
        if (!agent.loggedBadDestination) Log::Warning("NavMeshAgent '" + agent.name() + "': destination is not a number");
        agent.loggedBadDestination = true;
        return false;
    }
    if (!crowd) {
        LogNoMeshOnce(agent.name());
        return false;
    }
    if (agent.crowdSlot < 0) {
        if (!agent.loggedOffMesh)
            Log::Warning("NavMeshAgent '" + agent.name() + "': SetDestination on an agent that is not on the navigation mesh");
        agent.loggedOffMesh = true;
        return false;
    }
    // A destination that barely moved keeps the path: chasers set it every frame.
    if (agent.wantsDestination) {
        // The tolerance is 5% of the distance left, at least 0.1 m: with 40 m to go the target may
        // shift 2 m, with 1 m to go only 0.1 m. An unknown distance counts as 0 and gets the
        // minimum.
        const float left = std::isfinite(agent.remainingBound) ? agent.remainingBound : 0.0f;
        const float threshold = std::max(0.1f, 0.05f * left);
        // Measured from the last target planned for, not the last one passed in, so small shifts
        // add up and in the end cause a new plan.
        if (Vector3::Distance(target, agent.requestedDestination) <= threshold) return true;
    }
    return Request(agent, target);
}

bool NavigationSystem::Request(NavMeshAgent& agent, const Vector3& target) {
    Vector3 snapped;
    // Needs a crowd and a valid slot, which the callers check.
    if (!crowd->RequestTarget(agent.crowdSlot, target, destinationSearchExtents, snapped)) {
        if (!agent.loggedBadDestination)
            Log::Warning("NavMeshAgent '" + agent.name() + "': destination " + Describe(target) +
                         " is off the navigation mesh; the agent stays where it is");
        agent.loggedBadDestination = true;
        // A refused target also ends the path to the previous one.
        ResetPath(agent);
        return false;
    }
    agent.loggedBadDestination = false;
    ++agent.plans;
    // The target is kept as asked, for the tolerance test and for planning again after a teleport
    // or a new mesh; the point on the mesh is kept apart.
    agent.requestedDestination = target;
    agent.snappedDestination = snapped;
    agent.wantsDestination = true;
    agent.pathState = agent.hasPath() ? NavMeshAgent::PathState::Replanning : NavMeshAgent::PathState::Pending;
    return true;
}

void NavigationSystem::ResetPath(NavMeshAgent& agent) {
    // Unlike Detach, this leaves the agent in the crowd with its slot.
    if (crowd && agent.crowdSlot >= 0) crowd->ResetTarget(agent.crowdSlot);
    agent.wantsDestination = false;
    agent.pathState = NavMeshAgent::PathState::None;
    agent.partialPath = false;
    agent.remainingBound = infinity;
}

bool NavigationSystem::Warp(NavMeshAgent& agent, const Vector3& position) {
    if (!crowd) {
        LogNoMeshOnce(agent.name());
        return false;
    }
    if (!IsFinite(position)) {
        Log::Warning("NavMeshAgent '" + agent.name() + "': cannot warp to a position that is not a number");
        return false;
    }
    // Without a slot there is nothing to teleport, so the agent is added afresh.
    if (agent.crowdSlot < 0) return Place(agent, position);
    // On failure the agent keeps its place and its path.
    if (!crowd->Teleport(agent.crowdSlot, position, PlacementExtents(agent))) {
        Log::Warning("NavMeshAgent '" + agent.name() + "': cannot warp to " + Describe(position) +
                     ", no navigation mesh there");
        return false;
    }
    // A warp drops the destination, whereas a transform moved by other code keeps it (see
    // SteerAgent).
    ResetPath(agent);
    agent.currentVelocity = agent.steerVelocity = Vector3::zero;
    agent.simulatedPosition = crowd->position(agent.crowdSlot);
    if (agent.updatePosition) {
        agent.transform()->SetPosition(agent.simulatedPosition);
        agent.writtenPosition = agent.simulatedPosition;
        agent.wroteTransform = true;
    }
    return true;
}

float NavigationSystem::ExactRemainingDistance(const NavMeshAgent& agent) const {
    if (!crowd || agent.crowdSlot < 0) return infinity;
    return crowd->RemainingDistance(agent.crowdSlot);
}

// ---- the frame ----

void NavigationSystem::BakeQueuedSurfaces() {
    // Goes by index and reads the size again each time, so the list may change during a bake.
    for (std::size_t i = 0; i < surfaces.size(); ++i) {
        NavMeshSurface* surface = surfaces[i];
        if (!surface->bakeQueued) continue;
        // Cleared before the bake, so a failure isn't repeated every frame.
        surface->bakeQueued = false;
        if (!surface->data && surface->isActiveAndEnabled()) surface->BuildNavMesh();
    }
}

void NavigationSystem::OnAfterUpdate(float deltaTime) {
    BakeQueuedSurfaces();
    // Written as a negation so that NaN is turned away along with zero and negative steps. Queued
    // bakes have run by now, even while time stands still.
    if (!crowd || !(deltaTime > 0.0f)) return;
    for (NavMeshAgent* agent : agents) {
        if (agent->crowdSlot >= 0) {
            SteerAgent(*agent);
        } else if ((agent->transform()->position() - agent->writtenPosition).sqrMagnitude() >
                   teleportThreshold * teleportThreshold) {
            // Moved by its owner while off the mesh: try again from there.
            Place(*agent, agent->transform()->position());
        }
    }
    // Runs between the two loops: all agents have this frame's parameters before any moves, and
    // read back only after all have moved.
    crowd->Update(deltaTime);
    for (NavMeshAgent* agent : agents)
        if (agent->crowdSlot >= 0) ReadBackAgent(*agent, deltaTime);
}

// Braking is ours, not the crowd's: the speed limit follows v = sqrt(2 a d) so
// the agent comes to rest `stoppingDistance` before the end of its path.
float NavigationSystem::SpeedLimit(const NavMeshAgent& agent) const {
    // Stopping only takes the speed away; the path stays for when the agent goes on.
    if (agent.isStopped) return 0.0f;
    const float speed = std::isfinite(agent.speed) ? std::max(agent.speed, 0.0f) : 0.0f;
    if (agent.pathState != NavMeshAgent::PathState::Ready && agent.pathState != NavMeshAgent::PathState::Replanning)
        return speed;
    const float accel = std::isfinite(agent.acceleration) ? std::max(agent.acceleration, 0.01f) : 0.01f;
    const float stopAt = std::isfinite(agent.stoppingDistance) ? std::max(agent.stoppingDistance, 0.0f) : 0.0f;
    // Beyond the braking distance no exact length is needed. With speed 4, acceleration 8 and a
    // stopping distance of 0.5, braking takes 16 / 16 = 1 m, so full speed holds while the bound
    // is above 1.5 m.
    if (agent.remainingBound > stopAt + speed * speed / (2.0f * accel)) return speed;
    const float remaining = agent.remainingIsExact ? agent.remainingBound : crowd->RemainingDistance(agent.crowdSlot);
    const float gap = remaining - stopAt;
    // This also keeps a negative gap out of the square root. Continuing the example, 0.75 m
    // remaining leaves a gap of 0.25 and a limit of sqrt(2 * 8 * 0.25) = 2.
    if (gap <= arrivedGap) return 0.0f;
    return std::min(speed, std::sqrt(2.0f * accel * gap));
}

bool NavigationSystem::OnFinalApproach(const NavMeshAgent& agent) const {
    // With radius 0.4 and stopping distance 0.5 this begins 2.1 m before the end; SteerAgent then
    // turns obstacle avoidance off.
    return agent.hasPath() && agent.remainingIsExact &&
           agent.remainingBound <= agent.stoppingDistance + agent.radius * 4.0f;
}

void NavigationSystem::SteerAgent(NavMeshAgent& agent) {
    const Vector3 now = agent.transform()->position();
    // Compared only if the last position came from here; otherwise `writtenPosition` says nothing
    // about who moved the transform.
    if (agent.updatePosition && agent.wroteTransform &&
        (now - agent.writtenPosition).sqrMagnitude() > teleportThreshold * teleportThreshold) {
        const bool wanted = agent.wantsDestination;
        const Vector3 target = agent.requestedDestination;
        // If there is no mesh at the new place, the agent stays where it was in the crowd and
        // ReadBackAgent moves the transform back there.
        if (crowd->Teleport(agent.crowdSlot, now, PlacementExtents(agent))) {
            agent.pathState = NavMeshAgent::PathState::None;
            agent.wantsDestination = false;
            agent.remainingBound = infinity;
            if (wanted) Request(agent, target);
        }
    }
    // Built after a possible new request, so the speed limit fits the current path state. It
    // stands in for the agent's own speed, which is how braking reaches the crowd.
    NavCrowdAgentParams params{agent.radius, agent.height, SpeedLimit(agent), agent.acceleration,
                               agent.avoidancePriority};
    params.avoidObstacles = !OnFinalApproach(agent);
    crowd->SetParams(agent.crowdSlot, params);
}

void NavigationSystem::ReadBackAgent(NavMeshAgent& agent, float deltaTime) {
    const int slot = agent.crowdSlot;
    agent.onMesh = crowd->isOnMesh(slot);
    agent.simulatedPosition = crowd->position(slot);
    agent.currentVelocity = crowd->velocity(slot);
    agent.steerVelocity = crowd->desiredVelocity(slot);
    agent.partialPath = crowd->isPartial(slot);
    switch (crowd->targetState(slot)) {
        case NavCrowdTarget::Pending:
            // A new search after a re-target: the agent still walks its old corridor.
            agent.pathState = agent.hasPath() ? NavMeshAgent::PathState::Replanning : NavMeshAgent::PathState::Pending;
            break;
        case NavCrowdTarget::Replanning: agent.pathState = NavMeshAgent::PathState::Replanning; break;
        case NavCrowdTarget::Valid: agent.pathState = NavMeshAgent::PathState::Ready; break;
        case NavCrowdTarget::Failed: agent.pathState = NavMeshAgent::PathState::Failed; break;
        case NavCrowdTarget::None: agent.pathState = NavMeshAgent::PathState::None; break;
    }
    // Both values feed the next frame's SpeedLimit and OnFinalApproach, and the bound also sets
    // the tolerance in SetDestination.
    agent.remainingBound = agent.hasPath() ? crowd->RemainingDistanceBound(slot) : infinity;
    agent.remainingIsExact = crowd->seesPathEnd(slot);

    Transform* transform = agent.transform();
    // When `updatePosition` is switched on later, one write happens here before SteerAgent starts
    // comparing.
    agent.wroteTransform = agent.updatePosition;
    if (agent.updatePosition) {
        transform->SetPosition(agent.simulatedPosition);
        agent.writtenPosition = agent.simulatedPosition;
    }
    // Height is left out, so the agent stays upright on slopes.
    const Vector3 flat{agent.currentVelocity.x, 0.0f, agent.currentVelocity.z};
    // Near standstill the direction of the velocity means little, so the facing is kept.
    if (agent.updateRotation && std::isfinite(agent.angularSpeed) && flat.sqrMagnitude() > minTurnSpeed * minTurnSpeed) {
        const Quaternion facing = Quaternion::LookRotation(flat);
        // The turn is capped per frame: an angular speed of 120 over 0.02 s allows 2.4. A negative
        // speed counts as 0 and doesn't turn.
        transform->SetRotation(
            Quaternion::RotateTowards(transform->rotation(), facing, std::max(agent.angularSpeed, 0.0f) * deltaTime));
    }
}

}  // namespace fc
