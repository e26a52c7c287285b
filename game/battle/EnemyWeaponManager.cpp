/*
 * Looks for its target with a sight ray at intervals and fires bursts while the target stays in
 * view. Start finds the holder and, if no target was set, the player; Update refreshes
 * canSeeTarget and starts BurstFire as a coroutine, which shoots, waits and looks again before the
 * next shot. isInBurst keeps a second burst from starting over a running one, and nextFireTime
 * holds the gun back between bursts.
 */
#include "game/battle/EnemyWeaponManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/GetWaitDelay.h"
#include "engine/core/Layers.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"

namespace fc {

EnemyWeaponManager::EnemyWeaponManager() {
    RegisterMethod("CheckTargetVisibility", &EnemyWeaponManager::CheckTargetVisibility);
}

void EnemyWeaponManager::Start() {
    BaseWeaponManager::Start();
    // On its own object, or up the enemy it is mounted on (a gun on a turret).
    for (Transform* t = transform(); t && !enemyController; t = t->parent()) {
        GameObject* go = t->gameObject();
        for (int i = 0; i < go->componentCount(); ++i) {
            Component* c = go->GetComponentAt(i);
            if (auto* holder = dynamic_cast<IEnemyGunHolder*>(c)) {
                enemyController = holder;
                holderComponent = c;
                break;
            }
        }
    }
    if (!target) {
        if (GameObject* player = GameObject::FindWithTag("Player")) target = player->transform();
    }
}

void EnemyWeaponManager::OnEnable() {
    BaseWeaponManager::OnEnable();
    // As for the reload: a burst cut off with its object is over.
    if (isInBurst && !burstRoutine.IsRunning()) isInBurst = false;
}

bool EnemyWeaponManager::CanShoot() const {
    return canSeeTarget && !isReloading && currentMagazine > 0 && allowedToFire;
}

void EnemyWeaponManager::Update() {
    BaseUpdate();
    if (Time::time - lastTargetCheckTime >= visionCheckInterval) {
        CheckTargetVisibility();
        lastTargetCheckTime = Time::time;
    }
    if (currentMagazine > 0 && !isReloading && allowedToFire && canSeeTarget && !isInBurst &&
        Time::time >= nextFireTime) {
        burstRoutine = StartCoroutine("BurstFire", BurstFire());
    }
}

Routine EnemyWeaponManager::BurstFire() {
    isInBurst = true;
    shotsFiredInBurst = 0;
    // enemyController is a plain pointer, so holderComponent, which refers to the same component,
    // is tested with it before the call.
    if (enemyController && holderComponent) enemyController->PlayShootingSounds();
    while (shotsFiredInBurst < burstFireCount && canSeeTarget && currentMagazine > 0 && !isReloading &&
           allowedToFire) {
        FireBullet();
        ++shotsFiredInBurst;
        co_await GetWaitDelay::GetWait(burstDelay);
        CheckTargetVisibility();
    }
    isInBurst = false;
    // The loop also waits after its last shot, so with burstDelay 0.2 and pauseBetweenBursts 1 the
    // next burst comes 1.2 s after that shot at the earliest.
    nextFireTime = Time::time + pauseBetweenBursts;
}

void EnemyWeaponManager::CheckTargetVisibility() {
    canSeeTarget = false;
    if (!target) return;
    const Vector3 eyes = transform()->position() + Vector3::up * eyesPos;
    const Vector3 aim = target->position() + Vector3::up * aimPos;
    if (Vector3::Distance(transform()->position(), target->position()) > maxShootingDistance) return;
    // Everything but the enemies themselves; bullets in flight do not block
    // the view either.
    int mask = ~0;
    for (const char* name : {"Enemy", "PlayerBullet", "EnemyBullet"}) {
        const int layer = LayerMask::NameToLayer(name);
        // An unknown layer name gives a negative index, which must not be used as a shift count.
        if (layer >= 0) mask &= ~(1 << layer);
    }
    RaycastHit hit;
    if (!Physics::Raycast(eyes, aim - eyes, hit, maxShootingDistance, mask)) return;
    // The first thing hit has to be the target or one of its children; a wall in between, or no
    // hit at all, leaves canSeeTarget false.
    canSeeTarget = hit.transform && hit.transform->IsChildOf(target.get());
}

}  // namespace fc
