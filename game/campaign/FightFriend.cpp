/*
 * Runs a friend without states: a timed look picks the enemy, Follow decides about walking, and
 * then he turns and fires if he has a target. The look comes before Follow so that a new target
 * stops his walk in the same frame. `walking` tells whether he has a path under way, which Follow
 * uses to start or drop it and the animator to show it.
 */
#include "game/campaign/FightFriend.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "kits/character/Gun.h"

#include <algorithm>
#include <cmath>

namespace fc {

void FightFriend::Awake() {
    // Staggers the first look by instance id in fifths of the interval: id 7 gives 2, so 0.08 s.
    untilLook = sightInterval * static_cast<float>((GetInstanceID() % 5 + 5) % 5) / 5.0f;
    burst.Restart(0.6f);
}

// Forgets the walk from before he was hidden, so Follow decides afresh from the present distance.
void FightFriend::OnEnable() { walking = false; }

void FightFriend::Update() {
    const float dt = Time::deltaTime;
    untilLook -= dt;
    if (untilLook <= 0.0f) {
        untilLook += sightInterval;
        if (untilLook <= 0.0f) untilLook = sightInterval;
        const int seen = FightSight::NearestVisible(transform()->position(), enemies, sightMask);
        // Only a first sighting restarts the rhythm; going from one enemy to another keeps it, so
        // a switch neither hastens nor delays the next shot.
        if (seen >= 0 && target < 0) burst.Restart(0.3f);
        target = seen;
    }
    Follow();
    bool firing = false;
    if (target >= 0) {
        if (const Transform* t = enemies[static_cast<std::size_t>(target)].body.get()) {
            FightSight::TurnTowards(*transform(), t->position(), turnSpeed * dt);
            if (burst.Step(dt) && gun) gun->FireAt(FightSight::Chest(*t));
            firing = burst.inBurst();
        }
    }
    animator.SetBool("IsMoving", walking);
    animator.SetBool("IsRunning", walking);
    animator.SetBool("IsInCombat", target >= 0);
    animator.SetBool("IsFiring", firing);
}

// Within 4 to 8 m of the soldier; he holds where he is while he fights.
void FightFriend::Follow() {
    NavMeshAgent* legs = agent.get();
    const Transform* lead = soldier.get();
    if (!legs || !legs->isActiveAndEnabled() || !lead) return;
    Vector3 gap = lead->position() - transform()->position();
    // Height is left out, so a soldier above or below him on a slope doesn't count as farther off.
    gap.y = 0.0f;
    const float distance = gap.magnitude();
    if (target >= 0 || distance < nearest) {
        if (walking) legs->ResetPath();
        walking = false;
        legs->updateRotation = false;
        return;
    }
    // A walk starts only beyond `farthest` but, once begun, goes on inside the band, so he doesn't
    // stop and start at its edge.
    if (!walking && distance <= farthest) return;
    // Up to the middle of the band, on his side of the soldier.
    const Vector3 stop = lead->position() - gap / std::max(distance, 1e-3f) * (0.5f * (nearest + farthest));
    // Asked again in each frame of the walk, since the soldier moves. With limits 4 and 8 the stop
    // lies 6 m from the soldier, so from 10 m away he covers about 4 m.
    walking = legs->SetDestination(stop);
    legs->updateRotation = true;
    if (walking && !legs->pathPending() && legs->remainingDistance() <= 0.5f) {
        legs->ResetPath();
        walking = false;
    }
}

}  // namespace fc
