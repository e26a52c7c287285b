#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/campaign/FightTactics.h"
#include "kits/character/AnimatorLink.h"

#include <vector>

namespace fc {

class CharacterHealth;
class Collider;
class FightCover;
class Gun;
class NavMeshAgent;

// An enemy of the campaign's on-foot fights. He waits at his post until he
// sees the soldier or a friend (within 35 m, a clear line), then runs to the
// nearest free cover point of the fight and, from there, faces the nearest
// one he sees and fires bursts at him (3 shots 0.2 s apart, 1.5 s between).
// At 0 health he falls: his colliders and his legs go off, `onKilled` fires
// once, and 5 s later he switches himself off, so a fight group shown again
// (a resume) brings back nobody who fell.
class FightEnemy : public Behaviour {
public:
    // ---- scene-configured ----
    Ref<NavMeshAgent> agent;   // on the fight area's mesh
    Ref<Gun> gun;
    Ref<CharacterHealth> health;
    Ref<FightCover> cover;
    std::vector<FightTarget> targets;      // the soldier and his friends
    std::vector<Ref<Collider>> colliders;  // switched off when he falls
    AnimatorLink animator;
    int sightMask = ~0;
    float sightInterval = 0.2f;  // s between looks around
    float turnSpeed = 360.0f;    // degrees per second towards the target
    float vanishDelay = 5.0f;    // s from the fall to switching off
    BurstRhythm burst;

    Event<> onKilled;

    enum class State { AtPost, ToCover, InCover, Down };
    State state() const { return current; }
    bool isDead() const { return current == State::Down; }
    int coverIndex() const { return claimed; }
    // The target he aims at now, or -1.
    int targetIndex() const { return target; }

    FightEnemy();

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    // The fall; the health's death calls it, once.
    void Die();
    void Vanish();

private:
    void Look();
    void TakeCover();
    void Fire(float dt);
    void Animate(bool moving, bool firing);

    State current = State::AtPost;
    int claimed = -1;
    int target = -1;
    float untilLook = 0.0f;
    bool replan = false;
};

}  // namespace fc
