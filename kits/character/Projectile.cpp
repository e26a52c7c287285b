/*
 * Carries one shot from launch to hit or timeout and then parks it for reuse. Launch starts the
 * flight; OnCollisionEnter or Update ends it through Retire, which hands the projectile to its
 * pool, and the pool calls Park. inFlight guards this path, so contacts at rest are ignored.
 */
#include "kits/character/Projectile.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "kits/character/CharacterHealth.h"
#include "kits/character/ProjectilePool.h"

namespace fc {

void Projectile::Launch(const Vector3& position, const Vector3& velocity, float damageAmount, GameObject* shooter) {
    damage = damageAmount;
    firedBy = shooter;
    age = 0.0f;
    inFlight = true;
    if (Rigidbody* body = GetComponent<Rigidbody>()) {
        RigidbodyState state;
        state.position = position;
        // A zero velocity gives no direction to face, so forward stands in.
        state.rotation = Quaternion::LookRotation(velocity.sqrMagnitude() > 0 ? velocity : Vector3::forward);
        state.velocity = velocity;
        body->SetState(state);
    } else {
        transform()->SetPosition(position);
    }
}

void Projectile::OnCollisionEnter(const Collision& collision) {
    if (!inFlight) return;
    GameObject* other = collision.gameObject;
    if (other == nullptr) return;
    // A touch on the shooter's own parts leaves the projectile in flight.
    if (GameObject* shooter = firedBy.get(); shooter && other->transform()->IsChildOf(shooter->transform())) return;
    if (CharacterHealth* health = other->GetComponentInParent<CharacterHealth>()) health->TakeDamage(damage);
    Retire();
}

void Projectile::Update() {
    if (!inFlight) return;
    age += Time::deltaTime;
    if (age >= lifetime) Retire();
}

void Projectile::Retire() {
    // A hit and a timeout can both ask for this; the first one wins.
    if (!inFlight) return;
    inFlight = false;
    if (ProjectilePool* p = pool.get()) {
        p->Return(*this);
    } else {
        gameObject()->SetActive(false);
    }
}

void Projectile::Park() {
    inFlight = false;
    if (Rigidbody* body = GetComponent<Rigidbody>()) {
        RigidbodyState state;
        state.position = parking;
        // Asleep, the body stays at its parking place until Launch sets a new state.
        state.sleeping = true;
        body->SetState(state);
    } else {
        transform()->SetPosition(parking);
    }
}

}  // namespace fc
