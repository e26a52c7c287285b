#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector3.h"
#include "game/battle/Bullet.h"
#include "game/battle/ObjectPool.h"

#include <memory>
#include <string>
#include <string_view>

namespace fc {

class Animator;
class AudioSource;
class ParticleSystem;
class Transform;

// The gun shared by the player (WeaponManager) and the enemy soldiers
// (EnemyWeaponManager): bullets from the muzzle with a small spread, the
// recoil of the gun model and its recovery, magazine and reserve, reload on
// a timer with the reload animation, and the impact sounds by surface.
class BaseWeaponManager : public Behaviour, public Bullet::IHitSoundProvider {
public:
    // ---- scene-configured ----
    Ref<Transform> muzzlePosition;
    std::shared_ptr<ObjectPool> bulletPrefab;  // instances carry a Bullet
    Ref<ParticleSystem> muzzleFlash;
    Ref<ParticleSystem> bulletShells;
    Ref<AudioSource> gunAudioSource;
    Ref<Transform> gunTransform;  // the visible model, moved by recoil and zoom
    float fireRate = 0.1f;
    float bulletSpeed = 50.0f;
    float bulletDamage = 10.0f;
    int maxAmmo = 300;
    int magazineSize = 30;
    float reloadTime = 2.0f;
    Ref<Animator> gunAnimator;
    std::string reloadAnimName = "Reload";
    float baseReloadAnimLength = 2.0f;
    float recoilAmount = 0.1f;
    float recoilRecoverySpeed = 2.0f;
    Vector3 recoilRotation{2.0f, 0.5f, 0.5f};
    AudioClipPtr fireSound;
    AudioClipPtr emptySound;
    AudioClipPtr defaultHitSound;  // also the fallback of every surface
    AudioClipPtr sandHitSound, metalHitSound, woodHitSound, concreteHitSound, bodyHitSound, glassHitSound,
        waterHitSound;

    // ---- run time ----
    int currentAmmo = 0;
    int currentMagazine = 0;
    float nextFireTime = 0.0f;
    float currentSpread = 0.0f;
    bool isReloading = false;
    Vector3 originalGunPosition;
    Vector3 originalGunRotation;

    // Spread cone once a series is under way, degrees; it decays at this rate.
    static constexpr float maxSpread = 0.5f;
    static constexpr float spreadDecayPerSecond = 10.0f;
    static constexpr float kickSeconds = 0.05f;

    void Start() override;
    void Update() override;
    void OnEnable() override;

    virtual bool IsFiring() const = 0;
    virtual void FireBullet();
    virtual void OnAmmoChanged() {}
    virtual void ApplyRecoil();
    virtual void ApplyRecoilSmoothly(const Vector3& kickPosition, const Vector3& kickRotation);
    virtual void ResetRecoil();
    virtual void HandleRecoilRecovery();
    virtual Vector3 CalculateSpread() const;
    virtual void StartReload();
    virtual Routine ReloadRoutine();

    AudioClipPtr GetHitSound(std::string_view materialType) const override;
    AudioClipPtr GetDefaultHitSound() const override { return defaultHitSound; }

    // The recoil as it stands: Kick (towards the kick pose), Reset (back to
    // rest) or none. One phase at a time: a newer shot's kick replaces what
    // an older shot started, as the last writer of the pose would.
    enum class RecoilPhase { None, Kick, Reset };
    RecoilPhase recoilPhase() const { return phase; }

protected:
    BaseWeaponManager();
    // The per-frame step of every gun (spread decay, recoil); derived guns
    // call it first from their Update.
    void BaseUpdate();
    void StepRecoil();
    void SetGunPose(const Vector3& position, const Vector3& euler);
    Vector3 GunEuler() const;

    Coroutine reloadRoutine;

private:
    RecoilPhase phase = RecoilPhase::None;
    float phaseElapsed = 0.0f;
    Vector3 fromPosition, fromRotation;
    Vector3 toPosition, toRotation;
};

}  // namespace fc
