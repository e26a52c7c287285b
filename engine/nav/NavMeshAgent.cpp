/*
 * Ties an agent to the navigation system: enabling registers it, disabling or destroying it
 * unregisters it, and the calls between are passed on while `system` is set.
 */
#include "engine/nav/NavMeshAgent.h"

#include "engine/core/Engine.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/platform/Log.h"

namespace fc {

void NavMeshAgent::OnEnable() {
    Engine* engine = Engine::Current();
    NavigationSystem* navigation = engine ? engine->GetOrAddSubsystem<NavigationSystem>() : nullptr;
    if (navigation) navigation->RegisterAgent(*this);
}

// Covers an agent destroyed while still registered, which would leave the system with a dangling
// reference.
NavMeshAgent::~NavMeshAgent() {
    if (system) system->UnregisterAgent(*this);
}

void NavMeshAgent::OnDisable() {
    if (system) system->UnregisterAgent(*this);
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
    if (system) return system->SetDestination(*this, target);
    // SetDestination and Warp share this flag, so an inactive agent logs one warning in all.
    if (!loggedInactive) Log::Warning("NavMeshAgent '" + name() + "': SetDestination on an inactive agent");
    loggedInactive = true;
    return false;
}

void NavMeshAgent::ResetPath() {
    if (system) system->ResetPath(*this);
}

bool NavMeshAgent::Warp(const Vector3& position) {
    if (system) return system->Warp(*this, position);
    if (!loggedInactive) Log::Warning("NavMeshAgent '" + name() + "': Warp on an inactive agent");
    loggedInactive = true;
    return false;
}

// Returns the cached bound when it is exact; only otherwise does it pay for walking the whole
// path.
float NavMeshAgent::remainingDistance() const {
    if (!hasPath()) return std::numeric_limits<float>::infinity();
    if (remainingIsExact || !system) return remainingBound;
    return system->ExactRemainingDistance(*this);
}

NavMeshPathStatus NavMeshAgent::pathStatus() const {
    if (!hasPath()) return NavMeshPathStatus::PathInvalid;
    return partialPath ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
}

}  // namespace fc
