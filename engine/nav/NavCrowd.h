#pragma once

#include "engine/math/Vector3.h"

#include <memory>

class dtCrowd;

namespace fc {

class NavMesh;

// What the crowd needs to know of one agent, refreshed every frame.
struct NavCrowdAgentParams {
    float radius = 0.5f;
    float height = 2.0f;
    float maxSpeed = 3.5f;
    float maxAcceleration = 8.0f;
    int avoidancePriority = 50;  // 0 (most important) .. 99
    // Off for the last steps to a goal: the crowd's avoidance keeps a radius
    // from mesh edges, which are already a radius from the walls, so it would
    // stop short of goals by a wall.
    bool avoidObstacles = true;
};

// Replanning: a new search runs while the agent follows its old path.
enum class NavCrowdTarget { None, Pending, Replanning, Valid, Failed };

// Module-private wrapper of a Detour crowd on one mesh: slots, move requests,
// steering with avoidance, and the read-back of positions. Slots are stable for
// an agent's lifetime, across growth too.
class NavCrowd {
public:
    static constexpr int initialCapacity = 32;
    static constexpr int maxCapacity = 4096;

    explicit NavCrowd(const NavMesh& mesh);
    ~NavCrowd();
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    // A slot for an agent on the polygon nearest `position` (searched within
    // `halfExtents`), or -1 when none is near or the crowd is at maxCapacity.
    int Add(const Vector3& position, const Vector3& halfExtents, const NavCrowdAgentParams& params);
    void Remove(int slot);
    void SetParams(int slot, const NavCrowdAgentParams& params);
    // Moves the agent to the mesh point nearest `position`; drops its target.
    bool Teleport(int slot, const Vector3& position, const Vector3& halfExtents);

    // Snaps `destination` to the mesh within `halfExtents` and starts planning
    // towards it; false (nothing changes) when no polygon is in reach.
    bool RequestTarget(int slot, const Vector3& destination, const Vector3& halfExtents, Vector3& snapped);
    void ResetTarget(int slot);

    void Update(float dt);

    Vector3 position(int slot) const;
    Vector3 velocity(int slot) const;
    Vector3 desiredVelocity(int slot) const;
    bool isOnMesh(int slot) const;
    NavCrowdTarget targetState(int slot) const;
    // The path ends short of the target (the target is not reachable).
    bool isPartial(int slot) const;
    // Cheap lower bound of the path distance left: through the corners the
    // crowd steers by, then straight on to the end of the path.
    float RemainingDistanceBound(int slot) const;
    // True when the corners the crowd steers by reach the end of the path,
    // so RemainingDistanceBound is exact.
    bool seesPathEnd(int slot) const;
    // Exact path distance left, walking the whole corridor.
    float RemainingDistance(int slot) const;
    int capacity() const { return crowdCapacity; }
    int agentCount() const;

private:
    bool Grow();
    dtCrowd* MakeCrowd(int capacity) const;

    const NavMesh& mesh;
    dtCrowd* crowd = nullptr;
    int crowdCapacity = 0;
    bool loggedFull = false;
};

}  // namespace fc
