#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <array>

namespace fc {

class AudioSource;
class Collider;
class GameObject;
class MissileManager;
class ParticleSystem;
class Rigidbody;
class Transform;
struct Collision;

// A missile of the soldier's launcher. It flies straight for a moment, then,
// while the launcher is in lock mode, homes on its target at a limited turn
// rate. On contact it explodes: full damage to what it hit, and damage that
// falls off to nothing at its radius to everything with health around it
// (each object once). It passes the player and anything tagged "metal".
class Missile : public Behaviour {
public:
    // ---- template settings ----
    float speed = 15.0f;
    float turnSpeed = 90.0f;  // degrees/s
    float lifetime = 10.0f;
    float explosionRadius = 5.0f;
    float damage = 75.0f;  // set by the launcher
    Ref<ParticleSystem> trailEffect;
    Ref<ParticleSystem> explosionEffect;
    float delayBeforeTracking = 0.5f;
    Ref<AudioSource> audioSource;
    AudioClipPtr explosionSound, flyingSound;

    // ---- run time ----
    Ref<Transform> target;
    Ref<MissileManager> manager;
    Ref<Rigidbody> rb;
    bool hasExploded = false;
    bool trackingEnabled = false;
    float launchTimer = 0.0f;

    static constexpr float removeAfterExplosion = 2.0f;
    static constexpr float removeEffectAfter = 3.0f;

    Missile();

    void SetTarget(Transform* newTarget) { target = newTarget; }
    void SetMissileManager(MissileManager* launcher) { manager = launcher; }

    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(Collider& other) override;
    void OnCollisionEnter(const Collision& collision) override;

    // A hit on `other`: the explosion, its full damage to `other`, then the
    // area damage around the missile.
    void HandleContact(GameObject& other);
    void Explode();
    void ApplyAreaDamage();

private:
    Quaternion Heading() const;
    Vector3 Position() const;
    void FlyStraight(float step);
    void Home(float step);
    static bool PassesThrough(const GameObject& other);

    std::array<Collider*, 128> overlap{};
};

}  // namespace fc
