#pragma once

#include "game/battle/BaseWeaponManager.h"

namespace fc {

class Component;

// What an enemy's gun asks of the enemy that carries it. The enemy
// components implement it (the battle's soldiers, the practice targets);
// the gun finds it on its own object at start-up.
class IEnemyGunHolder {
public:
    virtual void PlayShootingSounds() = 0;

protected:
    ~IEnemyGunHolder() = default;
};

// An enemy's gun: it looks for the target along a sight ray a few times a
// second and fires bursts (3 shots 0.2 s apart, then a pause) while the
// target is in sight and the enemy allows it. The enemy turns the gun; the
// gun only shoots along its muzzle.
class EnemyWeaponManager : public BaseWeaponManager {
public:
    // ---- scene-configured ----
    Ref<Transform> target;
    float maxShootingDistance = 20.0f;
    float visionCheckInterval = 0.3f;
    float eyesPos = 0.5f;
    float burstDelay = 0.2f;
    float pauseBetweenBursts = 1.0f;
    float aimPos = 0.4f;
    int burstFireCount = 3;
    bool allowedToFire = true;

    // ---- run time ----
    IEnemyGunHolder* enemyController = nullptr;  // found on its object or the nearest parent with one
    bool isInBurst = false;
    bool canSeeTarget = false;
    int shotsFiredInBurst = 0;
    float lastTargetCheckTime = 0.0f;

    EnemyWeaponManager();

    void Start() override;
    void Update() override;
    void OnEnable() override;
    bool IsFiring() const override { return isInBurst; }

    void SetTarget(Transform* newTarget) { target = newTarget; }
    bool CanShoot() const;
    virtual Routine BurstFire();
    void CheckTargetVisibility();

private:
    Ref<Component> holderComponent;
    Coroutine burstRoutine;  // keeps enemyController honest if its component goes
};

}  // namespace fc
