/*
 * Runs a Detour crowd behind integer slots that stay the same while the crowd grows. Add snaps an
 * agent to the mesh and returns its slot, RequestTarget starts a path search, and repeated Update
 * calls carry out the search, steer and move the agents; the accessors then read the results
 * straight from Detour's agent records. Growing replaces the dtCrowd object, so slots may be kept
 * across an Add but agent pointers may not. If the crowd could not be allocated, Add returns -1
 * and Update does nothing.
 */
#include "engine/nav/NavCrowd.h"

#include "engine/nav/NavMeshImpl.h"
#include "engine/platform/Log.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace fc {
namespace {

// Sizes the crowd's neighbour grid and query boxes; bigger agents still work,
// they only see their neighbours through a coarser grid.
constexpr float maxAgentRadius = 2.0f;
// One band for each avoidance profile Detour can hold, so a band number doubles as the profile
// index given to an agent.
constexpr int priorityBands = DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS;

Vector3 ToVector(const float* v) { return {v[0], v[1], v[2]}; }

void ToFloats(const Vector3& v, float* out) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

// Maps 0..99 evenly onto the bands. With 8 bands, priority 50 gives 400 / 100 = 4 and 99 gives 7;
// clamping at 99 matters because 100 would give 8, one past the last profile.
int PriorityBand(int priority) { return std::clamp(priority, 0, 99) * priorityBands / 100; }

// The crowd has no priorities of its own, so each band of priorities gets an
// avoidance profile: an important agent (band 0) holds its course and barely
// separates, so the others sample around it and step aside.
void ConfigureAvoidance(dtCrowd& crowd) {
    for (int band = 0; band < priorityBands; ++band) {
        const float yielding = static_cast<float>(band) / (priorityBands - 1);
        // Starting from a copy of profile 0 keeps Detour's settings for the fields not assigned
        // below.
        dtObstacleAvoidanceParams p = *crowd.getObstacleAvoidanceParams(0);
        p.velBias = 0.5f;
        p.adaptiveDivs = 7;
        p.adaptiveRings = 2;
        p.adaptiveDepth = 2;
        // The pull towards the desired velocity falls from 4 in band 0 to 2 in the last band,
        // while the penalty for an early collision rises from 1.5 to 3, so later bands give up
        // their course sooner.
        p.weightDesVel = 4.0f - 2.0f * yielding;
        p.weightCurVel = 0.75f;
        p.weightSide = 0.75f;
        p.weightToi = 1.5f + 1.5f * yielding;
        p.horizTime = 2.5f;
        crowd.setObstacleAvoidanceParams(band, &p);
    }
}

// Agent fields come straight from game code; NaN or negative values would
// spread through the whole crowd, so they fall back to something harmless.
float AtLeast(float value, float min, float fallback) { return std::isfinite(value) ? std::max(value, min) : fallback; }

// Unusable speeds and accelerations become 0, which leaves the agent standing. The ranges scale
// with the cleaned radius: 0.5 gives a neighbour query range of 6 and a path optimisation range of
// 15. Separation weight runs from 0.5 in band 0 to 3 in the last band.
dtCrowdAgentParams ToDetour(const NavCrowdAgentParams& in) {
    dtCrowdAgentParams p{};
    p.radius = AtLeast(in.radius, 0.01f, 0.5f);
    p.height = AtLeast(in.height, 0.01f, 2.0f);
    p.maxAcceleration = AtLeast(in.maxAcceleration, 0.0f, 0.0f);
    p.maxSpeed = AtLeast(in.maxSpeed, 0.0f, 0.0f);
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    const int band = PriorityBand(in.avoidancePriority);
    p.separationWeight = 0.5f + 2.5f * static_cast<float>(band) / (priorityBands - 1);
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_SEPARATION | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (in.avoidObstacles) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    p.obstacleAvoidanceType = static_cast<unsigned char>(band);
    p.queryFilterType = 0;
    p.userData = nullptr;
    return p;
}

// Carries an agent's motion and path into a bigger crowd. Pending searches
// belong to the old crowd's queue, so they start again.
void CopyMotion(const dtCrowdAgent& from, dtCrowdAgent& to) {
    // This copies the path and its target but not the position, which addAgent has already set in
    // the new crowd.
    to.corridor.setCorridor(from.corridor.getTarget(), from.corridor.getPath(), from.corridor.getPathCount());
    dtVcopy(to.vel, from.vel);
    dtVcopy(to.dvel, from.dvel);
    dtVcopy(to.nvel, from.nvel);
    to.desiredSpeed = from.desiredSpeed;
    to.state = from.state;
    to.partial = from.partial;
    to.targetRef = from.targetRef;
    dtVcopy(to.targetPos, from.targetPos);
    to.targetReplan = from.targetReplan;
    to.targetReplanTime = from.targetReplanTime;
    to.topologyOptTime = from.topologyOptTime;
    to.targetState = from.targetState;
    if (to.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
        to.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH) {
        to.targetState = DT_CROWDAGENT_TARGET_REQUESTING;
    }
    // A queue reference has meaning only in the crowd that issued it.
    to.targetPathqRef = DT_PATHQ_INVALID;
}

}  // namespace

NavCrowd::NavCrowd(const NavMesh& navMesh) : mesh(navMesh) {
    crowd = MakeCrowd(initialCapacity);
    // Zero capacity after a failure keeps the loops over slots empty.
    crowdCapacity = crowd ? initialCapacity : 0;
    if (!crowd) Log::Error("NavCrowd: could not allocate the crowd; agents will stand still");
}

NavCrowd::~NavCrowd() { dtFreeCrowd(crowd); }

dtCrowd* NavCrowd::MakeCrowd(int capacity) const {
    dtCrowd* made = dtAllocCrowd();
    if (!made || !made->init(capacity, maxAgentRadius, mesh.impl().mesh)) {
        // dtFreeCrowd accepts null, so this covers both a failed allocation and a failed init.
        dtFreeCrowd(made);
        return nullptr;
    }
    // Must follow init, which fills the avoidance profiles with Detour's defaults and would
    // overwrite these.
    ConfigureAvoidance(*made);
    return made;
}

// Builds a crowd of up to twice the size, moves the agents over and swaps it in. On failure the
// old crowd stays in use untouched.
bool NavCrowd::Grow() {
    if (!crowd) return false;
    if (crowdCapacity >= maxCapacity) {
        // Adds can keep failing once the limit is reached, so the message is logged once.
        if (!loggedFull)
            Log::Error("NavCrowd: all " + std::to_string(maxCapacity) +
                       " agent slots are taken; further agents stand still");
        loggedFull = true;
        return false;
    }
    const int bigger = std::min(crowdCapacity * 2, maxCapacity);
    dtCrowd* next = MakeCrowd(bigger);
    if (!next) {
        Log::Error("NavCrowd: could not grow the crowd to " + std::to_string(bigger) + " agents");
        return false;
    }
    // Re-adding in slot order into an empty crowd gives every agent its old slot.
    for (int i = 0; i < crowdCapacity; ++i) {
        const dtCrowdAgent* old = crowd->getAgent(i);
        // Free slots are filled too, as placeholders, because addAgent takes the first free slot.
        // With agents in 0 and 2, skipping 1 would move the second agent to slot 1.
        const int slot = next->addAgent(old->npos, &old->params);
        if (old->active) CopyMotion(*old, *next->getEditableAgent(slot));
    }
    // Placeholders go only after the last agent is in; removing them earlier would open slots for
    // later agents to fall into.
    for (int i = 0; i < crowdCapacity; ++i)
        if (!crowd->getAgent(i)->active) next->removeAgent(i);
    dtFreeCrowd(crowd);
    crowd = next;
    crowdCapacity = bigger;
    return true;
}

// Returns -1 when there is no crowd, no mesh within halfExtents of position, or no slot left even
// after growing.
int NavCrowd::Add(const Vector3& position, const Vector3& halfExtents, const NavCrowdAgentParams& params) {
    if (!crowd) return -1;
    float point[3], extents[3], nearest[3];
    ToFloats(position, point);
    ToFloats(halfExtents, extents);
    if (!mesh.impl().FindNearest(point, extents, nearest)) return -1;
    const dtCrowdAgentParams p = ToDetour(params);
    int slot = crowd->addAgent(nearest, &p);
    if (slot < 0 && Grow()) slot = crowd->addAgent(nearest, &p);
    return slot;
}

// Out-of-range slots, including the -1 of a failed Add, are ignored. A removed slot can be handed
// out again by a later Add.
void NavCrowd::Remove(int slot) {
    if (crowd && slot >= 0 && slot < crowdCapacity) crowd->removeAgent(slot);
}

void NavCrowd::SetParams(int slot, const NavCrowdAgentParams& params) {
    const dtCrowdAgentParams p = ToDetour(params);
    crowd->updateAgentParameters(slot, &p);
}

// Expects a slot from a successful Add. The mesh search comes first, so a failed teleport leaves
// the agent as it was; a successful one also drops its target, and a new RequestTarget is needed
// to move on.
bool NavCrowd::Teleport(int slot, const Vector3& position, const Vector3& halfExtents) {
    float point[3], extents[3], nearest[3];
    ToFloats(position, point);
    ToFloats(halfExtents, extents);
    const dtPolyRef ref = mesh.impl().FindNearest(point, extents, nearest);
    if (!ref) return false;
    dtCrowdAgent* ag = crowd->getEditableAgent(slot);
    // The corridor shrinks to the one polygon under the agent, and the cached boundary, neighbours
    // and corners go with it because they describe the old place.
    ag->corridor.reset(ref, nearest);
    ag->boundary.reset();
    ag->partial = false;
    ag->topologyOptTime = 0.0f;
    ag->targetReplanTime = 0.0f;
    ag->nneis = 0;
    ag->ncorners = 0;
    dtVset(ag->dvel, 0.0f, 0.0f, 0.0f);
    dtVset(ag->nvel, 0.0f, 0.0f, 0.0f);
    dtVset(ag->vel, 0.0f, 0.0f, 0.0f);
    dtVcopy(ag->npos, nearest);
    ag->desiredSpeed = 0.0f;
    ag->state = DT_CROWDAGENT_STATE_WALKING;
    ag->targetState = DT_CROWDAGENT_TARGET_NONE;
    return true;
}

// True means the request was accepted, not that a path exists: the search runs during later
// updates and targetState reports its outcome. When no mesh is near destination, snapped is left
// unchanged and the current target stays.
bool NavCrowd::RequestTarget(int slot, const Vector3& destination, const Vector3& halfExtents, Vector3& snapped) {
    float point[3], extents[3], nearest[3];
    ToFloats(destination, point);
    ToFloats(halfExtents, extents);
    const dtPolyRef ref = mesh.impl().FindNearest(point, extents, nearest);
    if (!ref) return false;
    snapped = ToVector(nearest);
    return crowd->requestMoveTarget(slot, ref, nearest);
}

void NavCrowd::ResetTarget(int slot) { crowd->resetMoveTarget(slot); }

void NavCrowd::Update(float dt) {
    if (crowd) crowd->update(dt, nullptr);
}

Vector3 NavCrowd::position(int slot) const { return ToVector(crowd->getAgent(slot)->npos); }
Vector3 NavCrowd::velocity(int slot) const { return ToVector(crowd->getAgent(slot)->vel); }
// Reads nvel, the velocity after obstacle avoidance, rather than dvel, the one steering asked for
// before it.
Vector3 NavCrowd::desiredVelocity(int slot) const { return ToVector(crowd->getAgent(slot)->nvel); }

bool NavCrowd::isOnMesh(int slot) const {
    const dtCrowdAgent* ag = crowd->getAgent(slot);
    return ag->active && ag->state != DT_CROWDAGENT_STATE_INVALID;
}

NavCrowdTarget NavCrowd::targetState(int slot) const {
    const dtCrowdAgent* ag = crowd->getAgent(slot);
    switch (ag->targetState) {
        case DT_CROWDAGENT_TARGET_VALID: return NavCrowdTarget::Valid;
        case DT_CROWDAGENT_TARGET_FAILED: return NavCrowdTarget::Failed;
        case DT_CROWDAGENT_TARGET_REQUESTING:
        case DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE:
        case DT_CROWDAGENT_TARGET_WAITING_FOR_PATH:
            // Detour sets targetReplan when it searches again for an existing target, which
            // separates a refreshed path from a first search.
            return ag->targetReplan ? NavCrowdTarget::Replanning : NavCrowdTarget::Pending;
        default: return NavCrowdTarget::None;
    }
}

bool NavCrowd::isPartial(int slot) const { return crowd->getAgent(slot)->partial; }

// Detour keeps just the next few corners, so the end flag on the last one tells whether they reach
// the end of the path.
bool NavCrowd::seesPathEnd(int slot) const {
    const dtCrowdAgent* ag = crowd->getAgent(slot);
    return ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END);
}

// Adds up the known corners, then a straight line to the target if the path goes on beyond them.
// Corners 3 and 4 units apart with 5 left in a straight line give 12; the real path may bend
// further, so this is a lower bound, found without a path query.
float NavCrowd::RemainingDistanceBound(int slot) const {
    const dtCrowdAgent* ag = crowd->getAgent(slot);
    const float* from = ag->npos;
    float total = 0.0f;
    for (int i = 0; i < ag->ncorners; ++i) {
        total += dtVdist(from, &ag->cornerVerts[i * 3]);
        from = &ag->cornerVerts[i * 3];
    }
    if (!seesPathEnd(slot)) total += dtVdist(from, ag->corridor.getTarget());
    return total;
}

float NavCrowd::RemainingDistance(int slot) const {
    // With the end in view the corners cover the whole path, so the bound is already the exact
    // length.
    if (seesPathEnd(slot)) return RemainingDistanceBound(slot);
    const dtCrowdAgent* ag = crowd->getAgent(slot);
    NavMesh::Impl& m = mesh.impl();
    int count = 0;
    // Three floats per corner. The buffer belongs to the mesh, so this call overwrites whatever an
    // earlier query left there.
    const int maxCorners = static_cast<int>(m.straight.size() / 3);
    m.query->findStraightPath(ag->npos, ag->corridor.getTarget(), ag->corridor.getPath(),
                              ag->corridor.getPathCount(), m.straight.data(), nullptr, nullptr, &count, maxCorners);
    float total = 0.0f;
    // The first point is the start of the path, so summing begins with the second. A query that
    // yields no points gives 0.
    for (int i = 1; i < count; ++i) total += dtVdist(&m.straight[(i - 1) * 3], &m.straight[i * 3]);
    return total;
}

// Counts by scanning the slots, so the cost follows capacity rather than the number of live
// agents.
int NavCrowd::agentCount() const {
    if (!crowd) return 0;
    int live = 0;
    for (int i = 0; i < crowdCapacity; ++i) live += crowd->getAgent(i)->active ? 1 : 0;
    return live;
}

}  // namespace fc
