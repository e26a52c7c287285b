/*
 * Turns a held trigger or a single call into launches of pooled projectiles. Fire takes its
 * direction from the aim view or the muzzle, FireAt from a given point, and both end in Shoot,
 * which checks the cooldown they share. Update runs the cooldown down before it tries the held
 * trigger.
 */
#include "kits/character/Gun.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipSynth.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/platform/Random.h"
#include "kits/character/Projectile.h"
#include "kits/character/ProjectilePool.h"

#include <algorithm>

namespace fc {

namespace {

constexpr float aimReach = 200.0f;  // m: past it the view aims at empty air

}  // namespace


void Gun::Awake() {
    if (AudioSource* s = shotSound.get(); s && !s->clip) s->clip = ClipSynth::Gunshot(GunKind::Rifle, 11);
}

void Gun::OnDisable() {
    // Releasing the trigger here keeps the gun from firing by itself when it is enabled again.
    triggerHeld = false;
    cooldown = 0.0f;
}

bool Gun::Fire() { return Shoot(AimDirection()); }

bool Gun::FireAt(const Vector3& point) {
    const Transform* from = muzzle ? muzzle.get() : transform();
    return Shoot(point - from->position());
}

Vector3 Gun::AimDirection() const {
    const Transform* from = muzzle ? muzzle.get() : transform();
    const Transform* view = aimCamera.get();
    if (view == nullptr) return from->forward();
    // The ray starts past the owner, whom the view looks over.
    const Vector3 forward = view->forward();
    float skip = 0.0f;
    // The owner's depth along the view plus 0.8 m: an owner 5.5 m ahead starts the ray at 6.3 m,
    // one behind the view at 0.8 m.
    if (const GameObject* who = owner.get()) {
        skip = std::max(0.0f, Vector3::Dot(who->transform()->position() - view->position(), forward)) + 0.8f;
    }
    const Vector3 start = view->position() + forward * skip;
    RaycastHit hit;
    Vector3 point = start + forward * aimReach;
    if (Physics::Raycast(start, forward, hit, aimReach, aimMask, QueryTriggerInteraction::Ignore)) point = hit.point;
    const Vector3 direction = point - from->position();
    return direction.sqrMagnitude() > 1e-6f ? direction : forward;
}

bool Gun::Shoot(const Vector3& direction) {
    if (cooldown > 0.0f) return false;
    ProjectilePool* p = pool.get();
    Projectile* projectile = p ? p->Take() : nullptr;
    // Nothing was launched, so the cooldown stays clear and the next call can try again.
    if (projectile == nullptr) return false;
    const Transform* from = muzzle ? muzzle.get() : transform();
    const Vector3 line = direction.sqrMagnitude() > 1e-8f ? direction.normalized() : from->forward();
    // Multiplied on the right, the random pitch and yaw turn about the shot's own axes, whichever
    // way it points.
    const Quaternion aim = Quaternion::LookRotation(line) * Quaternion::Euler(Random::Range(-spread, spread),
                                                                              Random::Range(-spread, spread), 0.0f);
    projectile->Launch(from->position(), aim * Vector3::forward * muzzleSpeed, damage, owner.get());
    // At 8 shots a second this is 0.125 s; a rate of zero or less sets no wait at all.
    cooldown = fireRate > 0 ? 1.0f / fireRate : 0.0f;
    ++shots;
    if (AudioSource* s = shotSound.get(); s && s->isActiveAndEnabled() && s->clip) s->PlayOneShot(s->clip);
    onFire.Invoke();
    return true;
}

void Gun::Update() {
    if (cooldown > 0.0f) cooldown -= Time::deltaTime;
    if (triggerHeld) Fire();
}

}  // namespace fc
