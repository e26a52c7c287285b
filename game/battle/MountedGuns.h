#pragma once

#include "engine/core/Ref.h"
#include "game/battle/ObjectPool.h"

#include <memory>
#include <vector>

namespace fc {

class Transform;

// The guns an enemy machine carries (a helicopter, a truck, a jeep): a look
// along the line of fire every `visionCheckInterval`, a volley from every
// mount `fireRate` apart while the target is in sight, and the turret turned
// after the target. The machine keeps one as a member and steps it from its
// own update, with its own step length; its sound is the machine's.
class MountedGuns {
public:
    // ---- scene-configured ----
    Ref<Transform> gunTurret;
    std::vector<Ref<Transform>> weaponMountPoints;
    std::shared_ptr<ObjectPool> bulletPrefab;
    float fireRate = 0.2f;
    float bulletSpeed = 60.0f;
    float bulletDamage = 15.0f;
    float maxShootingDistance = 30.0f;
    float visionCheckInterval = 0.3f;

    // ---- run time ----
    bool canSeeTarget = false;
    float lastTargetCheckTime = 0.0f;
    float nextFireTime = 0.0f;

    static constexpr float aimJitter = 0.01f;

    // One step against `target` for the machine `body`: the look when due, a
    // volley when due and in sight, then the turret turned by `turretTurnRate`
    // x `step` of the way. True when a volley left.
    bool Step(const Transform& body, const Transform* target, float step, float turretTurnRate);
    // Looks from the turret (else the body) for a clear line to the target
    // within reach; bullets in flight do not block it.
    void CheckTargetVisibility(const Transform& body, const Transform* target);
    // One bullet from every mount along its forward with a little jitter.
    // False (and nothing fired) without mounts or bullets.
    bool FireVolley();
    void TrackTarget(const Transform* target, float t);

    int volleysFired() const { return volleys; }

private:
    int volleys = 0;
};

}  // namespace fc
