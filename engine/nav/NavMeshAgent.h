#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"
#include "engine/nav/NavMesh.h"

#include <limits>

namespace fc {

class NavigationSystem;

// Walks its game object over the level's navigation mesh towards a
// destination, steering around other agents. The navigation system moves it
// after Update and writes the position (and, turning at angularSpeed, the
// rotation) to the transform. Moving the transform yourself teleports the agent.
class NavMeshAgent : public Behaviour {
public:
    float speed = 3.5f;           // m/s
    float acceleration = 8.0f;    // m/s^2, speeding up and braking
    float angularSpeed = 120.0f;  // degrees/s
    // It brakes to a halt this far (along the path) before the destination.
    float stoppingDistance = 0.0f;
    // 0..99, lower is more important: others give way to it.
    int avoidancePriority = 50;
    float radius = 0.5f;
    float height = 2.0f;
    // Brakes and holds, keeping the path; clearing it walks on.
    bool isStopped = false;
    bool updatePosition = true;
    bool updateRotation = true;

    // Plans a path to the mesh point nearest `target`. A target that moved less
    // than 0.1 m (or 5 % of the distance left) from the last one planned keeps
    // the current path. False, after one log line, when the agent is not on a
    // mesh or no mesh point is near the target; the agent then stays put.
    bool SetDestination(const Vector3& target);
    // Brakes and forgets the path; harmless on an inactive agent.
    void ResetPath();
    // Moves the agent to the mesh point nearest `position`, dropping its path.
    bool Warp(const Vector3& position);

    Vector3 destination() const { return snappedDestination; }
    // Along the path; infinity while there is no path yet.
    float remainingDistance() const;
    bool hasPath() const { return pathState == PathState::Ready || pathState == PathState::Replanning; }
    bool pathPending() const { return pathState == PathState::Pending || pathState == PathState::Replanning; }
    NavMeshPathStatus pathStatus() const;
    Vector3 velocity() const { return currentVelocity; }
    // What the agent steers for, avoidance included.
    Vector3 desiredVelocity() const { return steerVelocity; }
    // The simulated position; differs from the transform while updatePosition is off.
    Vector3 nextPosition() const { return simulatedPosition; }
    bool isOnNavMesh() const { return crowdSlot >= 0 && onMesh; }
    // Paths requested from the crowd since the agent was created (for tests).
    int planCount() const { return plans; }

    void OnEnable() override;
    void OnDisable() override;
    ~NavMeshAgent() override;

private:
    friend class NavigationSystem;
    enum class PathState { None, Pending, Replanning, Ready, Failed };

    NavigationSystem* system = nullptr;
    int crowdSlot = -1;
    bool onMesh = false;
    PathState pathState = PathState::None;
    bool partialPath = false;
    bool wantsDestination = false;     // SetDestination succeeded and no ResetPath since
    Vector3 requestedDestination;      // as last planned, before snapping
    Vector3 snappedDestination;
    Vector3 simulatedPosition;
    Vector3 writtenPosition;           // what the agent last wrote to its transform
    bool wroteTransform = false;
    Vector3 currentVelocity;
    Vector3 steerVelocity;
    float remainingBound = std::numeric_limits<float>::infinity();
    bool remainingIsExact = false;
    int plans = 0;
    bool loggedOffMesh = false;
    bool loggedBadDestination = false;
    bool loggedInactive = false;
};

}  // namespace fc
