#include "game/battle/BulletParticleDestroyer.h"

#include "engine/core/GameObject.h"
#include "game/battle/ObjectPool.h"

namespace fc {

BulletParticleDestroyer::BulletParticleDestroyer() {
    RegisterMethod("DestroyParticle", &BulletParticleDestroyer::DestroyParticle);
}

void BulletParticleDestroyer::OnEnable() {
    // A pooled effect parked early (its scene ending) must not carry an old
    // call into its next use.
    CancelInvoke("DestroyParticle");
    Invoke("DestroyParticle", lifeTime);
}

void BulletParticleDestroyer::DestroyParticle() {
    if (ObjectPool::Release(gameObject())) return;
    Object::Destroy(gameObject());
}

}  // namespace fc
