#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "game/battle/ObjectPool.h"

#include <memory>
#include <string_view>

namespace fc {

class Rigidbody;
struct Collision;

// The projectile of every gun of the battles: the player's, the enemy
// soldiers', the helicopters' and the vehicles'. A physical body flying
// straight (no gravity, continuous collision so thin cover stops it) that
// deals its damage to the Health of the first thing it strikes, leaves an
// impact effect and plays the impact sound of that surface. Enemy bullets
// (isPlayer off) pass through enemies.
class Bullet : public Behaviour, public IPooled {
public:
    // What supplies the impact sounds: the gun that fired.
    class IHitSoundProvider {
    public:
        virtual AudioClipPtr GetHitSound(std::string_view materialType) const = 0;
        // The interface's defaultHitSound (a read-only property).
        virtual AudioClipPtr GetDefaultHitSound() const = 0;

    protected:
        ~IHitSoundProvider() = default;
    };

    // ---- template settings ----
    float lifeTime = 3.0f;
    std::shared_ptr<ObjectPool> hitEffect;  // optional
    bool isPlayer = false;

    // ---- run time ----
    Vector3 direction;
    float speed = 0.0f;
    float damage = 0.0f;
    float timer = 0.0f;
    Ref<Rigidbody> rb;
    bool hasHit = false;
    const IHitSoundProvider* hitSoundProvider = nullptr;

    // Right after spawning: flight direction (unit), speed, damage and the
    // impact-sound supplier (null for helicopters and vehicles: silent hits).
    void Initialize(const Vector3& fireDirection, float bulletSpeed, float bulletDamage,
                    const IHitSoundProvider* soundProvider);

    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;

    void OnTakenFromPool() override;
    void OnReturnedToPool() override;

    // The surface a hit object stands for, from its tag (any letter case),
    // else from its layer's name; empty when neither says.
    static std::string_view SurfaceOf(const GameObject& hit);

private:
    void Finish();
    void PlayImpactSound(const GameObject& hit) const;

    Ref<Object> providerOwner;  // the provider as an object, when it is one
    bool providerIsObject = false;
};

}  // namespace fc
