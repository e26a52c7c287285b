#include "kits/character/Gun.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipSynth.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Random.h"
#include "kits/character/Projectile.h"
#include "kits/character/ProjectilePool.h"

namespace fc {

void Gun::Awake() {
    if (AudioSource* s = shotSound.get(); s && !s->clip) s->clip = ClipSynth::Gunshot(GunKind::Rifle, 11);
}

void Gun::OnDisable() {
    triggerHeld = false;
    cooldown = 0.0f;
}

bool Gun::Fire() {
    if (cooldown > 0.0f) return false;
    ProjectilePool* p = pool.get();
    Projectile* projectile = p ? p->Take() : nullptr;
    if (projectile == nullptr) return false;
    const Transform* from = muzzle ? muzzle.get() : transform();
    const Quaternion aim = from->rotation() * Quaternion::Euler(Random::Range(-spread, spread),
                                                                Random::Range(-spread, spread), 0.0f);
    projectile->Launch(from->position(), aim * Vector3::forward * muzzleSpeed, damage, owner.get());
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
