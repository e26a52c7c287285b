/*
 * Runs one gun from shot to reload: a shot sends out a pooled bullet with some spread, starts the
 * recoil and takes one round, and the last round starts a reload. Start must run first, as it
 * fills the ammunition and records the rest pose that recoil is measured from and returns to.
 * BaseUpdate then decays the spread and moves the gun model each frame. Reloading waits in a
 * coroutine before it moves any rounds.
 */
#include "game/battle/BaseWeaponManager.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/GetWaitDelay.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/platform/Random.h"
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cctype>

namespace fc {
namespace {

// Each Euler component by its shortest signed difference, so 358 -> 2 turns
// through 0 and not the long way round.
Vector3 LerpEuler(const Vector3& from, const Vector3& to, float t) {
    return {Mathf::LerpAngle(from.x, to.x, t), Mathf::LerpAngle(from.y, to.y, t), Mathf::LerpAngle(from.z, to.z, t)};
}

// `lower` must already be in lower case; only `text` is folded.
bool EqualsLower(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // tolower is undefined for most negative values, which a plain char can hold, hence the
        // cast.
        if (std::tolower(static_cast<unsigned char>(text[i])) != lower[i]) return false;
    }
    return true;
}

}  // namespace

BaseWeaponManager::BaseWeaponManager() {
    // The lambda makes a virtual call, so a derived gun's override runs under the same name.
    RegisterMethod("FireBullet", [this] { FireBullet(); });
    RegisterMethod("StartReload", [this] { StartReload(); });
}

void BaseWeaponManager::Start() {
    currentAmmo = maxAmmo;
    currentMagazine = magazineSize;
    if (gunTransform) {
        originalGunPosition = gunTransform->localPosition();
        originalGunRotation = gunTransform->localEulerAngles();
    }
}

void BaseWeaponManager::Update() { BaseUpdate(); }

void BaseWeaponManager::OnEnable() {
    // Switched off mid-reload, the gun lost its reload routine with its
    // object: it must not stay "reloading" for good. The magazine is as it
    // was; the next trigger pull reloads again.
    if (isReloading && !reloadRoutine.IsRunning()) isReloading = false;
}

void BaseWeaponManager::BaseUpdate() {
    // At 10 degrees per second, the full 0.5 is gone 0.05 s after firing stops.
    if (!IsFiring()) currentSpread = Mathf::MoveTowards(currentSpread, 0.0f, spreadDecayPerSecond * Time::deltaTime);
    // The order matters: while a kick or return is running, StepRecoil writes its own pose over
    // the one recovery has just set.
    HandleRecoilRecovery();
    StepRecoil();
}

// ---- firing ----

Vector3 BaseWeaponManager::CalculateSpread() const {
    // The tangent turns the cone's angle into a sideways offset at unit distance: 0.5 degrees
    // gives at most about 0.0087.
    const float t = Mathf::Tan(currentSpread * Mathf::Deg2Rad);
    const Vector2 u = Random::insideUnitCircle();
    return {t * u.x, t * u.y, 0.0f};
}

// Does nothing on an empty magazine. Neither the fire rate nor isReloading is checked here, so
// pacing the shots is up to the caller.
void BaseWeaponManager::FireBullet() {
    if (currentMagazine <= 0) return;
    const Vector3 spread = CalculateSpread();
    Transform* muzzle = muzzlePosition ? muzzlePosition.get() : transform();
    const Vector3 sum = muzzle->forward() + spread;
    const Vector3 direction = sum.magnitude() < 0.00001f ? Vector3::zero : sum.normalized();
    if (bulletPrefab) {
        // A zero direction gives nothing to look along, so the bullet takes the muzzle's rotation.
        const Quaternion facing = direction == Vector3::zero ? muzzle->rotation() : Quaternion::LookRotation(direction);
        if (GameObject* shot = bulletPrefab->Spawn(muzzle->position(), facing)) {
            if (auto* bullet = shot->GetComponent<Bullet>()) bullet->Initialize(direction, bulletSpeed, bulletDamage, this);
        }
    }
    if (muzzleFlash) muzzleFlash->Play();
    if (bulletShells) bulletShells->Play();
    if (gunAudioSource && fireSound) gunAudioSource->PlayOneShot(fireSound);
    ApplyRecoil();
    currentMagazine -= 1;
    // Raised after the bullet has left, so a shot from rest flies straight. Adding maxSpread under
    // a cap of maxSpread opens the full cone after a single shot.
    currentSpread = std::min(currentSpread + maxSpread, maxSpread);
    OnAmmoChanged();
    if (currentMagazine <= 0) StartReload();
}

// ---- recoil ----

Vector3 BaseWeaponManager::GunEuler() const { return gunTransform->localEulerAngles(); }

void BaseWeaponManager::SetGunPose(const Vector3& position, const Vector3& euler) {
    gunTransform->SetLocalPosition(position);
    gunTransform->SetLocalRotation(Quaternion::Euler(euler));
}

void BaseWeaponManager::ApplyRecoil() {
    if (!gunTransform) return;
    // Drawn in this order: sideways, up, then pitch, yaw and roll.
    const float r1 = Random::Range(-0.1f * recoilAmount, 0.1f * recoilAmount);
    const float r2 = Random::Range(-0.05f * recoilAmount, 0.05f * recoilAmount);
    // Measured from the rest pose and not the current one, so rapid shots cannot push the gun
    // further and further back.
    const Vector3 kickPosition = originalGunPosition + Vector3(r1, r2, -recoilAmount);
    const float k = Random::Range(0.8f, 1.2f);
    const float yaw = Random::Range(-recoilRotation.y, recoilRotation.y);
    const float roll = Random::Range(-recoilRotation.z, recoilRotation.z);
    const Vector3 kickRotation = originalGunRotation + Vector3(-recoilRotation.x * k, yaw, roll);
    ApplyRecoilSmoothly(kickPosition, kickRotation);
}

void BaseWeaponManager::ApplyRecoilSmoothly(const Vector3& kickPosition, const Vector3& kickRotation) {
    if (!gunTransform) return;
    phase = RecoilPhase::Kick;
    phaseElapsed = 0.0f;
    // Starts from the pose as it stands, so a shot fired during the return causes no jump.
    fromPosition = gunTransform->localPosition();
    fromRotation = GunEuler();
    toPosition = kickPosition;
    toRotation = kickRotation;
}

void BaseWeaponManager::ResetRecoil() {
    if (!gunTransform) return;
    phase = RecoilPhase::Reset;
    phaseElapsed = 0.0f;
    fromPosition = gunTransform->localPosition();
    fromRotation = GunEuler();
    toPosition = originalGunPosition;
    toRotation = originalGunRotation;
}

// The kick and the return are stepped here once a frame rather than as a
// routine per shot: the pose they write is the same, and a gun firing ten
// times a second starts nothing.
void BaseWeaponManager::StepRecoil() {
    if (phase == RecoilPhase::None || !gunTransform) return;
    phaseElapsed += Time::deltaTime;
    if (phase == RecoilPhase::Kick) {
        const float t = Mathf::Clamp01(phaseElapsed / kickSeconds);
        SetGunPose(Vector3::Lerp(fromPosition, toPosition, t), LerpEuler(fromRotation, toRotation, t));
        if (phaseElapsed >= kickSeconds) ResetRecoil();
        return;
    }
    // The return lasts 1 / speed, 0.5 s at the default of 2; the floor keeps a speed of zero from
    // dividing by zero.
    const float speed = std::max(recoilRecoverySpeed, 0.0001f);
    if (phaseElapsed >= 1.0f / speed) {
        SetGunPose(originalGunPosition, originalGunRotation);
        phase = RecoilPhase::None;
        return;
    }
    const float t = Mathf::Clamp01(phaseElapsed * speed);
    SetGunPose(Vector3::Lerp(fromPosition, toPosition, t), LerpEuler(fromRotation, toRotation, t));
}

void BaseWeaponManager::HandleRecoilRecovery() {
    if (!gunTransform) return;
    const float t = Mathf::Clamp01(recoilRecoverySpeed * Time::deltaTime);
    const Vector3 position = Vector3::Lerp(gunTransform->localPosition(), originalGunPosition, t);
    const Vector3 euler = LerpEuler(GunEuler(), originalGunRotation, t);
    if (position == gunTransform->localPosition() && euler == GunEuler()) return;
    SetGunPose(position, euler);
}

// ---- reload ----

void BaseWeaponManager::StartReload() {
    if (isReloading || currentMagazine >= magazineSize || currentAmmo <= 0) return;
    reloadRoutine = StartCoroutine("ReloadRoutine", ReloadRoutine());
}

Routine BaseWeaponManager::ReloadRoutine() {
    isReloading = true;
    if (gunAnimator) {
        // Fits the animation to the timer: a 2 s clip with a reloadTime of 1 s plays at speed 2.
        gunAnimator->speed = reloadTime > 0.0f ? baseReloadAnimLength / reloadTime : 1.0f;
        gunAnimator->Play(reloadAnimName, -1, 0.0f);
    }
    co_await GetWaitDelay::GetWait(reloadTime);
    if (gunAnimator) gunAnimator->speed = 1.0f;
    isReloading = false;
    // With 5 of 30 rounds left and 12 in reserve, min(25, 12) moves 12: the magazine ends at 17
    // and the reserve at 0.
    const int moved = std::min(magazineSize - currentMagazine, currentAmmo);
    currentAmmo -= moved;
    currentMagazine += moved;
    OnAmmoChanged();
}

// ---- sounds ----

AudioClipPtr BaseWeaponManager::GetHitSound(std::string_view materialType) const {
    const AudioClipPtr* chosen = nullptr;
    if (EqualsLower(materialType, "water")) chosen = &waterHitSound;
    else if (EqualsLower(materialType, "concrete")) chosen = &concreteHitSound;
    else if (EqualsLower(materialType, "wood")) chosen = &woodHitSound;
    else if (EqualsLower(materialType, "sand")) chosen = &sandHitSound;
    else if (EqualsLower(materialType, "metal")) chosen = &metalHitSound;
    else if (EqualsLower(materialType, "body")) chosen = &bodyHitSound;
    else if (EqualsLower(materialType, "glass")) chosen = &glassHitSound;
    // A surface that is unknown, or known but without a clip of its own, gets the default sound.
    return chosen && *chosen ? *chosen : defaultHitSound;
}

}  // namespace fc
