/*
 * Flies a launched missile and settles what it hits. Start prepares the body and sets a removal
 * timer; FixedUpdate then steers, straight until launchTimer passes and afterwards towards the
 * target while lock mode is on. Both contact callbacks pick the object to hurt and hand it to
 * HandleContact, which explodes, then deals direct and area damage. hasExploded is the shared
 * latch: once set, steering and contacts do nothing while the spent object waits for removal.
 */
#include "game/battle/Missile.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/battle/Health.h"
#include "game/battle/MissileManager.h"
#include "game/battle/TargetPoint.h"

#include <algorithm>
#include <vector>

namespace fc {

Missile::Missile() { RegisterMethod("Explode", &Missile::Explode); }

void Missile::Start() {
    trackingEnabled = false;
    launchTimer = Time::time + delayBeforeTracking;
    rb = GetComponent<Rigidbody>();
    if (rb) {
        rb->SetUseGravity(false);
        // Sweeps the body between steps, since a fast missile could otherwise skip a thin
        // collider: at 15 units/s a 0.02 s step covers 0.3 units.
        rb->SetCollisionDetectionMode(CollisionDetectionMode::ContinuousDynamic);
        rb->SetInterpolation(RigidbodyInterpolation::Interpolate);
    }
    if (audioSource && flyingSound) audioSource->PlayOneShot(flyingSound);
    if (trailEffect) trailEffect->Play();
    Destroy(gameObject(), lifetime);
}

// ---- flight ----

void Missile::FixedUpdate() {
    if (hasExploded) return;
    const float h = Time::fixedDeltaTime;
    if (!trackingEnabled) {
        FlyStraight(h);
        if (Time::time >= launchTimer) trackingEnabled = true;
        return;
    }
    // Lock mode is read every step: switched off, missiles in flight fly on
    // straight; switched on again, they take up their targets.
    if (target && manager && manager->lockTargetMode) {
        if (!target->gameObject()->activeInHierarchy()) {
            // Nothing here looks for another target. A body keeps its velocity through this step,
            // and FlyStraight clears its leftover spin in the next.
            target = nullptr;
            return;
        }
        Home(h);
        return;
    }
    FlyStraight(h);
}

// The body's own pose: with interpolation on, the transform shows a blend
// between the last two steps.
Quaternion Missile::Heading() const { return rb ? rb->rotation() : transform()->rotation(); }
Vector3 Missile::Position() const { return rb ? rb->position() : transform()->position(); }

void Missile::FlyStraight(float h) {
    if (rb) {
        rb->SetAngularVelocity(Vector3::zero);
        rb->SetVelocity(Heading() * Vector3::forward * speed);
        return;
    }
    transform()->SetPosition(transform()->position() + transform()->forward() * speed * h);
}

void Missile::Home(float h) {
    const Vector3 toTarget = (TargetPoint(*target) - Position()).normalized();
    // On top of the target there is no direction to turn to, so a body keeps the velocity it has.
    if (toTarget.sqrMagnitude() < 1e-10f) return;
    const Quaternion heading = Heading();
    // At 90 degrees/s and 15 units/s, a 0.02 s step turns at most 1.8 degrees, and the tightest
    // circle has a radius of about 9.5 units.
    const Quaternion turned = Quaternion::RotateTowards(heading, Quaternion::LookRotation(toTarget), turnSpeed * h);
    const Vector3 forward = turned * Vector3::forward;
    if (rb) {
        // Turned through the body's spin over this step rather than set: a
        // body moved by hand would lose its smooth interpolated flight.
        float degrees = 0.0f;
        Vector3 axis;
        (turned * Quaternion::Inverse(heading)).ToAngleAxis(degrees, axis);
        // The short way round: 358 degrees becomes -2. The spin is in radians per second, so 1.8
        // degrees in 0.02 s gives about 1.57.
        if (degrees > 180.0f) degrees -= 360.0f;
        rb->SetAngularVelocity(h > 0.0f ? axis * (degrees * Mathf::Deg2Rad / h) : Vector3::zero);
        rb->SetVelocity(forward * speed);
        return;
    }
    transform()->SetRotation(turned);
    transform()->SetPosition(transform()->position() + forward * speed * h);
}

// ---- contact ----

bool Missile::PassesThrough(const GameObject& other) {
    return other.CompareTag("Player") || other.CompareTag("metal");
}

void Missile::OnTriggerEnter(Collider& other) {
    if (hasExploded || other.isTrigger()) return;
    Rigidbody* body = other.attachedRigidbody();
    GameObject& hit = body ? *body->gameObject() : *other.gameObject();
    if (PassesThrough(*other.gameObject()) || PassesThrough(hit)) return;
    // A collider may be one part of a larger body, with Health on either: the body's object is
    // preferred, the collider's own is the fallback.
    HandleContact(hit.GetComponent<Health>() ? hit : *other.gameObject());
}

void Missile::OnCollisionEnter(const Collision& collision) {
    if (hasExploded || !collision.gameObject) return;
    GameObject* own = collision.collider ? collision.collider->gameObject() : collision.gameObject;
    if (PassesThrough(*collision.gameObject) || PassesThrough(*own)) return;
    HandleContact(collision.gameObject->GetComponent<Health>() ? *collision.gameObject : *own);
}

void Missile::HandleContact(GameObject& other) {
    // Comes first so that hasExploded already blocks further contacts while damage is dealt. The
    // struck object is not left out of the area pass: with damage 75 and radius 5, one whose
    // origin is 1 unit away can take 75 + 60.
    Explode();
    if (auto* health = other.GetComponent<Health>()) health->TakeDamage(damage);
    if (explosionRadius > 0.0f) ApplyAreaDamage();
}

void Missile::Explode() {
    if (hasExploded) return;
    hasExploded = true;
    if (explosionEffect) {
        // Detached because the effect stays 3 s and the missile only 2 s; as a child it would
        // vanish with it.
        explosionEffect->transform()->SetParent(nullptr);
        explosionEffect->Play();
        Destroy(explosionEffect->gameObject(), removeEffectAfter);
    }
    const Vector3 here = transform()->position();
    if (manager && manager->audioSource && manager->missileExplosionSound) {
        AudioSource::PlayClipAtPoint(manager->missileExplosionSound, here);
    } else if (audioSource && explosionSound) {
        AudioSource::PlayClipAtPoint(explosionSound, here);
    }
    if (trailEffect) trailEffect->Stop();
    // The whole model goes (a template may build it from several parts).
    std::vector<MeshRenderer*> meshes;
    gameObject()->GetComponentsInChildren(meshes, true);
    for (MeshRenderer* mesh : meshes) mesh->SetEnabled(false);
    if (auto* collider = GetComponent<Collider>()) collider->SetEnabled(false);
    if (rb) {
        rb->SetVelocity(Vector3::zero);
        rb->SetAngularVelocity(Vector3::zero);
        rb->SetIsKinematic(true);
    }
    Destroy(gameObject(), removeAfterExplosion);
}

// Full damage at the centre, nothing at the rim; each object with health
// once, however many of its colliders lie inside.
void Missile::ApplyAreaDamage() {
    const Vector3 centre = transform()->position();
    // At most 128 colliders are reported, the size of overlap, so damaged, of the same size,
    // cannot overrun.
    const int found = Physics::OverlapSphereNonAlloc(centre, explosionRadius, overlap, Physics::AllLayers);
    std::array<Health*, 128> damaged{};
    int damagedCount = 0;
    for (int i = 0; i < found; ++i) {
        Collider* c = overlap[static_cast<std::size_t>(i)];
        if (c->transform() == transform()) continue;
        Health* health = c->gameObject()->GetComponent<Health>();
        if (!health) continue;
        if (std::find(damaged.begin(), damaged.begin() + damagedCount, health) != damaged.begin() + damagedCount) continue;
        damaged[static_cast<std::size_t>(damagedCount++)] = health;
        // Measured to the object's origin, not its surface: at 2 units of 5, r is 0.4 and 75
        // becomes 45. An origin beyond the radius gives 0, not a negative amount. The radius must
        // be above 0, which HandleContact checks.
        const float r = Vector3::Distance(centre, c->transform()->position()) / explosionRadius;
        const float amount = damage * (1.0f - Mathf::Clamp01(r));
        if (amount > 0.0f) health->TakeDamage(amount);
    }
}

}  // namespace fc
