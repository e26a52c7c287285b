#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <array>

namespace fc {

class Collider;
class FirstPersonController;
class GameObject;
struct Collision;

// An explosive drum on the battlefield. Bullets count one hit each, a
// missile five; past three hits it blows up: its blast shows, the soldier's
// view shakes, every enemy soldier within the blast radius dies outright,
// and a drum standing next to it goes up a moment later. The drum is gone
// once its blast has burnt out. Hits that do not blow it up leave it
// standing.
class BlastDrumEffectMode2 : public Behaviour {
public:
    // ---- scene-configured ----
    Ref<FirstPersonController> fps;  // its main camera shakes
    Ref<GameObject> blastParticle;   // shown while the drum blows up
    float blastRadius = 7.0f;
    int enemyLayer = 0;              // layer mask
    bool isNearToOther = false;
    bool isBlasted = false;
    Ref<BlastDrumEffectMode2> otherDrumBlastBulletEffect;
    int collisionCount = 0;

    static constexpr int bulletHits = 1;
    static constexpr int missileHits = 5;
    static constexpr int hitsToBlow = 3;  // more than this blows it
    static constexpr float chainDelay = 0.3f;
    static constexpr float blastSeconds = 1.5f;

    BlastDrumEffectMode2();

    void OnCollisionEnter(const Collision& collision) override;

    // Counts one hit by an object with `tag`; the hit that blows the drum
    // starts its blast.
    void RegisterHit(const GameObject& by);
    Routine BlastRoutine();
    void BlastNearbyEnemies();

private:
    void Blow();
    void ShowChainBlast();
    void ShakeView();

    std::array<Collider*, 128> overlap{};
};

}  // namespace fc
