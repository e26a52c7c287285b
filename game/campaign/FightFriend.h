#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/campaign/FightTactics.h"
#include "kits/character/AnimatorLink.h"

#include <vector>

namespace fc {

class Gun;
class NavMeshAgent;
class Transform;

// A friend in the campaign's on-foot fights. He keeps 4 to 8 m from the
// soldier (walking up when he falls behind), stops where he is while he has
// an enemy in sight, faces the nearest one he sees and fires the same bursts
// as they do. Nothing hurts him: he carries no health. His kills are kills.
class FightFriend : public Behaviour {
public:
    // ---- scene-configured ----
    Ref<NavMeshAgent> agent;
    Ref<Gun> gun;
    Ref<Transform> soldier;
    std::vector<FightTarget> enemies;
    AnimatorLink animator;
    int sightMask = ~0;
    float nearest = 4.0f;   // m: closer than this to the soldier he stops
    float farthest = 8.0f;  // m: farther than this he walks up
    float sightInterval = 0.2f;
    float turnSpeed = 360.0f;
    BurstRhythm burst;

    int targetIndex() const { return target; }
    bool following() const { return walking; }

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void Follow();

    int target = -1;
    float untilLook = 0.0f;
    bool walking = false;
};

}  // namespace fc
