#include "game/battle/Bullet.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "game/battle/Health.h"
#include "game/battle/ImpactSoundPlayer.h"
#include "game/battle/PooledObject.h"

#include <array>
#include <cctype>

namespace fc {
namespace {

struct SurfaceTag {
    std::string_view tag;  // lower case
    std::string_view surface;
};

constexpr std::array<SurfaceTag, 18> surfaceTags = {{
    {"brick", "concrete"}, {"concrete", "concrete"}, {"wall", "concrete"},
    {"player", "body"},    {"enemy", "body"},        {"human", "body"},    {"body", "body"},
    {"dirt", "sand"},      {"terrain", "sand"},      {"ground", "sand"},   {"sand", "sand"},
    {"water", "water"},
    {"tree", "wood"},      {"wood", "wood"},
    {"vehicle", "metal"},  {"metal", "metal"},
    {"window", "glass"},   {"glass", "glass"},
}};

// Tags compared without a lower-cased copy, so a hit allocates nothing.
bool EqualsLower(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != lower[i]) return false;
    }
    return true;
}

}  // namespace

std::string_view Bullet::SurfaceOf(const GameObject& hit) {
    for (const SurfaceTag& entry : surfaceTags) {
        if (EqualsLower(hit.tag(), entry.tag)) return entry.surface;
    }
    const std::string& layer = LayerMask::LayerToName(hit.layer());
    if (layer.find("Metal") != std::string::npos) return "metal";
    if (layer.find("Wood") != std::string::npos) return "wood";
    if (layer.find("Concrete") != std::string::npos) return "concrete";
    return {};
}

void Bullet::Initialize(const Vector3& fireDirection, float bulletSpeed, float bulletDamage,
                        const IHitSoundProvider* soundProvider) {
    direction = fireDirection;
    speed = bulletSpeed;
    damage = bulletDamage;
    hitSoundProvider = soundProvider;
    auto* asObject = dynamic_cast<const Object*>(soundProvider);
    providerIsObject = asObject != nullptr;
    providerOwner = const_cast<Object*>(asObject);
    timer = lifeTime;
    Rigidbody* body = GetComponent<Rigidbody>();
    if (!body) body = gameObject()->AddComponent<Rigidbody>();
    rb = body;
    body->SetUseGravity(false);
    body->SetCollisionDetectionMode(CollisionDetectionMode::ContinuousDynamic);
    body->SetInterpolation(RigidbodyInterpolation::Interpolate);
    body->SetVelocity(direction * speed);
}

void Bullet::Update() {
    timer -= Time::deltaTime;
    if (timer <= 0.0f) {
        Finish();
        return;
    }
    if (!rb) return;
    const Vector3 velocity = rb->velocity();
    if (velocity == Vector3::zero) return;
    // Turned only when it has really turned: a rotation written every frame
    // would read as a teleport to the physics and cost the body its
    // interpolation.
    Transform* t = transform();
    if (Vector3::Angle(t->forward(), velocity) > 0.5f) t->SetRotation(Quaternion::LookRotation(velocity));
}

void Bullet::FixedUpdate() {
    if (hasHit || !rb) return;
    if (rb->velocity().magnitude() < 0.9f * speed) rb->SetVelocity(direction * speed);
}

void Bullet::OnCollisionEnter(const Collision& collision) {
    if (hasHit || !collision.gameObject) return;
    GameObject& other = *collision.gameObject;
    if (other.CompareTag("Bullet")) return;
    if (!isPlayer && other.CompareTag("Enemy")) return;
    hasHit = true;
    if (rb) {
        rb->SetVelocity(Vector3::zero);
        // A pooled bullet is parked at once; switching its body to kinematic
        // and back would re-file it in the physics world for nothing.
        if (!ObjectPool::Owns(gameObject())) rb->SetIsKinematic(true);
    }
    if (auto* health = other.GetComponent<Health>()) health->TakeDamage(damage);
    if (hitEffect && collision.contactCount() > 0) {
        const ContactPoint& contact = collision.GetContact(0);
        hitEffect->Spawn(contact.point, Quaternion::LookRotation(contact.normal));
    }
    PlayImpactSound(other);
    Finish();
}

void Bullet::PlayImpactSound(const GameObject& hit) const {
    if (!hitSoundProvider) return;
    if (providerIsObject && !providerOwner) return;  // the gun is gone
    const std::string_view surface = SurfaceOf(hit);
    AudioClipPtr clip = surface.empty() ? hitSoundProvider->GetDefaultHitSound() : hitSoundProvider->GetHitSound(surface);
    ImpactSoundPlayer::Play(clip, transform()->position(), 1.0f);
}

void Bullet::Finish() {
    if (ObjectPool::Release(gameObject())) return;
    Object::Destroy(gameObject());
}

void Bullet::OnTakenFromPool() {
    // As a fresh copy of the template: flying, dynamic, not yet hit.
    hasHit = false;
    SetEnabled(true);
    if (Rigidbody* body = GetComponent<Rigidbody>()) {
        if (body->isKinematic()) body->SetIsKinematic(false);
        body->SetPosition(transform()->position());
        body->SetRotation(transform()->rotation());
    }
    if (auto* trail = GetComponent<ParticleSystem>()) trail->Play();
}

void Bullet::OnReturnedToPool() {
    // Parked where nothing is: still a body in the world (taking it out and
    // back would rebuild it), at rest, its callbacks off.
    SetEnabled(false);
    if (Rigidbody* body = GetComponent<Rigidbody>()) {
        body->SetVelocity(Vector3::zero);
        if (auto* mark = GetComponent<PooledObject>()) body->SetPosition(ObjectPool::ParkingSpot(mark->slot));
    }
    if (auto* trail = GetComponent<ParticleSystem>()) trail->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
}

}  // namespace fc
