/*
 * Runs an enemy as a state machine: at his post until a look finds a target, on his way to a
 * claimed point, fighting in cover, and down. Update looks on a timer, then tests for arrival,
 * then turns and fires, and animates last from what those steps decided. Between looks `target`
 * keeps its index into `targets`, so its body is tested again before use. A claimed point stays
 * his until Die gives it back.
 */
#include "game/campaign/FightEnemy.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Log.h"
#include "game/campaign/FightCover.h"
#include "kits/character/CharacterHealth.h"
#include "kits/character/Gun.h"

#include <cmath>

namespace fc {
namespace {

constexpr float arrived = 0.6f;  // m from the cover point

}  // namespace

FightEnemy::FightEnemy() { RegisterMethod("Vanish", &FightEnemy::Vanish); }

// Ties the fall to the health's death and staggers the first look. Adding 7 and taking the
// remainder again keeps negative ids within 0..6: id -3 gives 4, so he first looks after 0.2 x 4 /
// 7 = 0.11 s.
void FightEnemy::Awake() {
    if (CharacterHealth* h = health.get()) {
        Ref<FightEnemy> self = this;
        h->onDeath.AddListener([self] {
            if (self) self->Die();
        });
    }
    // Spread over the interval, so a squad does not look around in one frame.
    untilLook = sightInterval * static_cast<float>((GetInstanceID() % 7 + 7) % 7) / 7.0f;
}

// Shown again (a resume): he goes on where he was; the fallen stay down.
void FightEnemy::OnEnable() { replan = current == State::ToCover; }

void FightEnemy::Update() {
    if (current == State::Down) return;
    const float dt = Time::deltaTime;
    untilLook -= dt;
    if (untilLook <= 0.0f) {
        untilLook += sightInterval;
        // A frame longer than the interval could leave the timer still due. From 0.05 s, a 0.3 s
        // frame gives -0.25, then -0.05 after the addition, so it starts over at 0.2 instead of
        // catching up on missed looks.
        if (untilLook <= 0.0f) untilLook = sightInterval;
        Look();
    }
    NavMeshAgent* legs = agent.get();
    if (current == State::ToCover) {
        // After being shown again he asks for his path anew; `replan` stays set until the agent
        // accepts, so a refusal is retried next frame.
        if (replan && legs && claimed >= 0 && cover) replan = !legs->SetDestination(cover->points[static_cast<std::size_t>(claimed)]);
        // Missing or disabled legs count as arrival, so he fights where he stands instead of
        // waiting for a walk that can't end. The remaining distance is read only once the path is
        // no longer pending.
        const bool there = !legs || !legs->isActiveAndEnabled() ||
                           (!legs->pathPending() && legs->remainingDistance() <= arrived);
        if (there) {
            current = State::InCover;
            // From here TurnTowards sets his heading, and the agent must not turn him back.
            if (legs) legs->updateRotation = false;
        }
    }
    const bool moving = current == State::ToCover;
    bool firing = false;
    if (current == State::InCover && target >= 0) {
        const Transform* t = targets[static_cast<std::size_t>(target)].body.get();
        if (t) {
            FightSight::TurnTowards(*transform(), t->position(), turnSpeed * dt);
            Fire(dt);
            firing = burst.inBurst();
        }
    }
    Animate(moving, firing);
}

void FightEnemy::Look() {
    target = FightSight::NearestVisible(transform()->position(), targets, sightMask);
    if (target >= 0 && current == State::AtPost) TakeCover();
}

void FightEnemy::TakeCover() {
    // In cover is the default, and only an accepted destination changes it to ToCover. With no
    // cover, no legs, no free point or a refused path, he fights from where he is.
    current = State::InCover;
    // Burst time passes only in Fire, so the 0.4 s begins to count when he is in cover with a
    // target, not during the run.
    burst.Restart(0.4f);
    FightCover* points = cover.get();
    NavMeshAgent* legs = agent.get();
    if (!points || !legs) return;  // nowhere to go: he fights from his post
    claimed = points->Claim(transform()->position(), this);
    if (claimed < 0) return;
    if (legs->SetDestination(points->points[static_cast<std::size_t>(claimed)])) current = State::ToCover;
}

void FightEnemy::Fire(float dt) {
    // Stepped before the gun is looked at, so the rhythm goes on even without one.
    if (!burst.Step(dt)) return;
    Gun* g = gun.get();
    const Transform* t = targets[static_cast<std::size_t>(target)].body.get();
    if (g && t) g->FireAt(FightSight::Chest(*t));
}

void FightEnemy::Animate(bool moving, bool firing) {
    animator.SetBool("IsMoving", moving);
    animator.SetBool("IsRunning", moving);
    animator.SetBool("IsInCombat", current != State::AtPost);
    animator.SetBool("IsFiring", firing);
}

void FightEnemy::Die() {
    if (current == State::Down) return;  // one fall, whatever else hit him in that step
    // Set before `onKilled` fires, so its listeners already see him as dead, and a second call
    // returns above.
    current = State::Down;
    target = -1;
    // Harmless if he never claimed a point: Release ignores index -1.
    if (FightCover* points = cover.get()) points->Release(claimed, this);
    claimed = -1;
    if (NavMeshAgent* legs = agent.get()) legs->SetEnabled(false);
    for (const Ref<Collider>& c : colliders) {
        if (c) c->SetEnabled(false);
    }
    Animate(false, false);
    animator.SetTrigger("Death");
    Log::Info("FightEnemy: " + gameObject()->name() + " is down");
    onKilled.Invoke();
    Invoke("Vanish", vanishDelay);
}

void FightEnemy::Vanish() { gameObject()->SetActive(false); }

}  // namespace fc
