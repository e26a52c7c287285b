/*
 * Holds what fighters on both sides share: whether a target still stands, when a shot is due, and
 * whom a fighter can see and turn to. NearestVisible passes over targets that are down or farther
 * than the best so far before Clear casts a ray. Only BurstRhythm keeps state, and it advances
 * only when its owner calls Step.
 */
#include "game/campaign/FightTactics.h"

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "kits/character/CharacterHealth.h"

#include <cmath>

namespace fc {

bool FightTarget::Standing() const {
    const Transform* t = body.get();
    if (t == nullptr || !t->gameObject()->activeInHierarchy()) return false;
    const CharacterHealth* h = health.get();
    return h == nullptr || !h->isDead();
}

void BurstRhythm::Restart(float delay) {
    left = shots;
    wait = delay;
}

// With the default values, Restart(0.4) puts shots at 0.4, 0.6 and 0.8 s, and the next burst at
// 2.3 s, give or take the frame length.
bool BurstRhythm::Step(float dt) {
    wait -= dt;
    if (wait > 0.0f) return false;
    --left;
    if (left > 0) {
        wait += gap;
    } else {
        // Refilled with the last shot, so inBurst is true from the first shot of a burst until the
        // last and false through the pause.
        left = shots;
        wait += pause;
    }
    // A long frame never fires a second shot late: the rest waits for the next.
    if (wait < 0.0f) wait = 0.0f;
    return true;
}

Vector3 FightSight::Chest(const Transform& target) { return target.position() + Vector3(0, aimHeight, 0); }

void FightSight::TurnTowards(Transform& body, const Vector3& point, float maxDegrees) {
    Vector3 to = point - body.position();
    to.y = 0.0f;
    // A point straight above or below gives no heading, so he keeps the one he has.
    if (to.sqrMagnitude() < 1e-4f) return;
    // The x before z makes 0 degrees face +z and 90 face +x.
    const float heading = std::atan2(to.x, to.z) * Mathf::Rad2Deg;
    const float next = Mathf::MoveTowardsAngle(body.eulerAngles().y, heading, maxDegrees);
    body.SetRotation(Quaternion::Euler(0.0f, next, 0.0f));
}

bool FightSight::Clear(const Vector3& eye, const Transform& target, int mask) {
    const Vector3 to = Chest(target) - eye;
    const float distance = to.magnitude();
    // Beyond range is not clear; an eye practically at the chest is, and returning here avoids
    // dividing by that tiny distance.
    if (distance > range || distance < 1e-3f) return distance < 1e-3f;
    RaycastHit hit;
    if (!Physics::Raycast(eye, to / distance, hit, distance, mask, QueryTriggerInteraction::Ignore)) return true;
    // A hit on a collider lower in the target's hierarchy, such as a limb, counts as the target
    // itself.
    return hit.transform != nullptr && hit.transform->IsChildOf(&target);
}

int FightSight::NearestVisible(const Vector3& feet, std::span<const FightTarget> targets, int mask) {
    const Vector3 eye = feet + Vector3(0, eyeHeight, 0);
    int best = -1;
    float bestDistance = range * range;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (!targets[i].Standing()) continue;
        const Transform& t = *targets[i].body;
        const float d = (t.position() - feet).sqrMagnitude();
        // The cheap distance test comes before the ray. The limit starts at 35 squared, 1225, and
        // shrinks with each visible target found.
        if (d > bestDistance) continue;
        if (!Clear(eye, t, mask)) continue;
        best = static_cast<int>(i);
        bestDistance = d;
    }
    return best;
}

}  // namespace fc
