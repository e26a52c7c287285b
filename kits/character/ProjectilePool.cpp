/*
 * Creates a fixed set of projectiles up front and hands them out in turn. There is no free list: a
 * projectile is available when it is not flying, so Take reads that state and Return just parks.
 * `next` remembers where the following search begins.
 */
#include "kits/character/ProjectilePool.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "kits/character/Projectile.h"

#include <algorithm>

namespace fc {

void ProjectilePool::Awake() {
    // A size of zero or less still gives one projectile.
    const int count = std::max(1, size);
    projectiles.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        GameObject* go = CreatePrimitive(*gameObject()->scene(), PrimitiveType::Sphere, "Bullet", gameObject());
        go->SetTag("Bullet");
        go->SetLayer(layer);
        // The sphere has a radius of 0.5 before scaling, so a radius of 0.05 gives a scale of 0.1,
        // and the collider's 0.5 comes out as 0.05 again.
        go->transform()->SetLocalScale(Vector3::one * (radius * 2.0f));
        go->GetComponent<MeshRenderer>()->sharedMaterial = SharedColourMaterial(Color(1.0f, 0.85f, 0.4f));
        go->AddComponent<SphereCollider>()->SetRadius(0.5f);  // scaled with the object
        auto* body = go->AddComponent<Rigidbody>();
        body->SetMass(mass);
        body->SetUseGravity(false);
        body->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
        auto* projectile = go->AddComponent<Projectile>();
        projectile->pool = this;
        // Each its own place, a metre apart, so parked ones never touch.
        projectile->parking = transform()->position() + Vector3(static_cast<float>(i), -parkingDepth, 0);
        go->transform()->SetPosition(projectile->parking);
        projectiles.push_back(projectile);
    }
}

Projectile* ProjectilePool::Take() {
    if (projectiles.empty()) return nullptr;
    // The first one at rest, else the oldest in flight.
    const int count = static_cast<int>(projectiles.size());
    for (int i = 0; i < count; ++i) {
        // The search wraps round: with 4 projectiles and next at 3 it tries 3, 0, 1, 2.
        Projectile* p = projectiles[(next + i) % count].get();
        if (p != nullptr && !p->flying()) {
            next = (next + i + 1) % count;
            if (!p->gameObject()->activeSelf()) p->gameObject()->SetActive(true);
            return p;
        }
    }
    // This one is taken in mid-flight without going through Retire; Launch then overwrites its
    // damage, shooter, age and motion. The slot's Ref may be empty, so callers must check for
    // null.
    Projectile* oldest = projectiles[next].get();
    next = (next + 1) % count;
    return oldest;
}

void ProjectilePool::Return(Projectile& projectile) { projectile.Park(); }

int ProjectilePool::inFlight() const {
    int n = 0;
    for (const Ref<Projectile>& p : projectiles) n += p && p->flying() ? 1 : 0;
    return n;
}

}  // namespace fc
