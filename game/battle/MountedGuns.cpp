/*
 * Runs a machine's guns from one call per step: Step refreshes the sight flag when a look is due,
 * lets that flag and the fire timer gate a volley, then turns the turret. Both timers run on
 * Time::time, while the caller's step length affects only the turning. The sight answer is kept
 * between looks, so a volley can still leave for a short while after the target has gone behind
 * cover.
 */
#include "game/battle/MountedGuns.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/platform/Random.h"
#include "game/battle/BattleLayers.h"
#include "game/battle/Bullet.h"

namespace fc {

bool MountedGuns::Step(const Transform& body, const Transform* target, float step, float turretTurnRate) {
    if (Time::time - lastTargetCheckTime >= visionCheckInterval) {
        CheckTargetVisibility(body, target);
        lastTargetCheckTime = Time::time;
    }
    bool fired = false;
    if (canSeeTarget && Time::time >= nextFireTime) {
        fired = FireVolley();
        // The timer moves on even when FireVolley returns false, so guns without mounts or bullets
        // try again only after fireRate.
        nextFireTime = Time::time + fireRate;
    }
    TrackTarget(target, turretTurnRate * step);
    return fired;
}

void MountedGuns::CheckTargetVisibility(const Transform& body, const Transform* target) {
    canSeeTarget = false;
    if (!target) return;
    if (Vector3::Distance(body.position(), target->position()) > maxShootingDistance) return;
    const Vector3 from = gunTurret ? gunTurret->position() : body.position();
    RaycastHit hit;
    if (!Physics::Raycast(from, target->position() - from, hit, maxShootingDistance, BattleLayers::SightMask())) return;
    // The first thing hit must belong to the target's hierarchy; anything else in front of it
    // counts as cover.
    canSeeTarget = hit.transform && hit.transform->IsChildOf(target);
}

bool MountedGuns::FireVolley() {
    if (weaponMountPoints.empty() || !bulletPrefab) return false;
    for (const Ref<Transform>& mount : weaponMountPoints) {
        if (!mount) continue;
        GameObject* shot = bulletPrefab->Spawn(mount->position(), mount->rotation());
        if (!shot) continue;
        if (auto* bullet = shot->GetComponent<Bullet>()) {
            Vector3 direction = mount->forward();
            direction.x += Random::Range(-aimJitter, aimJitter);
            direction.y += Random::Range(-aimJitter, aimJitter);
            // Normalized again so that the jitter changes only the direction: a forward of (0, 0,
            // 1) pushed by 0.01 on both axes ends about 0.8 degrees off.
            bullet->Initialize(direction.normalized(), bulletSpeed, bulletDamage, nullptr);
        }
    }
    ++volleys;
    return true;
}

void MountedGuns::TrackTarget(const Transform* target, float t) {
    if (!gunTurret || !target) return;
    const Vector3 direction = (target->position() - gunTurret->position()).normalized();
    if (direction.sqrMagnitude() < 1e-10f) return;
    // t is the share of the remaining turn: a rate of 5 with a step of 0.02 closes a tenth of it,
    // so the turret slows as it lines up.
    gunTurret->SetRotation(Quaternion::Slerp(gunTurret->rotation(), Quaternion::LookRotation(direction), t));
}

}  // namespace fc
