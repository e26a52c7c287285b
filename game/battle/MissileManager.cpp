#include "game/battle/MissileManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/GetWaitDelay.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/platform/Format.h"
#include "engine/platform/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/CallAds.h"
#include "game/battle/BattleLayers.h"
#include "game/battle/TargetPoint.h"
#include "game/battle/Missile.h"
#include "game/common/SaveKeys.h"

#include <algorithm>
#include <string>

namespace fc {
namespace {

constexpr std::size_t overlapCapacity = 512;

}  // namespace

MissileManager::MissileManager() {
    RegisterMethod("FireMissile", &MissileManager::FireMissile);
    RegisterMethod("ToggleLockMode", &MissileManager::ToggleLockMode);
    RegisterMethod("GetMissilesWithAd", &MissileManager::GetMissilesWithAd);
    RegisterMethod("AddMissiles", &MissileManager::AddMissiles);
    RegisterMethod("UpdateText", &MissileManager::UpdateText);
}

int MissileManager::StoredMissiles() {
    return PlayerPrefs::GetInt(SaveKeys::TotalMissiles, SaveKeys::TotalMissilesDefault);
}

void MissileManager::Awake() {
    currentMissiles = StoredMissiles();
    UpdateText();
    if (!audioSource) audioSource = GetComponent<AudioSource>();
    overlapScratch.assign(overlapCapacity, nullptr);
    taggedScratch.reserve(256);
    potentialTargets.reserve(overlapCapacity + 256);
    ranked.reserve(overlapCapacity + 256);
}

// A launcher switched back on starts its lock afresh: the time since its
// last scan says nothing about a target held all along.
void MissileManager::OnEnable() {
    if (missileUI) missileUI->SetActive(true);
    lockedTarget = nullptr;
    currentLockProgress = 0.0f;
    lastTargetScanTime = Time::time;
}

// The panel goes with the launcher: not there on the first two levels, and
// away once the soldier has fallen or won.
void MissileManager::OnDisable() {
    if (missileUI) missileUI->SetActive(false);
    if (lockIndicator) lockIndicator->SetActive(false);
}

// ---- every frame ----

void MissileManager::Update() {
    if (lockTargetMode && Time::time - lastTargetScanTime >= targetScanInterval) {
        const float since = Time::time - lastTargetScanTime;
        ScanForTargets();
        UpdateTargetLock(since);
        lastTargetScanTime = Time::time;
    }
    if (lockIndicator) {
        const bool show = indicatorShown();
        if (lockIndicator->activeSelf() != show) lockIndicator->SetActive(show);
        if (show) lockIndicator->transform()->SetPosition(lockedTarget->position() + Vector3::up * indicatorHeight);
    }
    ShowButtons();
}

bool MissileManager::indicatorShown() const {
    return lockTargetMode && lockedTarget && currentLockProgress >= 1.0f;
}

void MissileManager::ShowButtons() {
    if (missileFireButton && missileFireButton->activeSelf() != (currentMissiles > 0))
        missileFireButton->SetActive(currentMissiles > 0);
    if (missileAdShowButton && missileAdShowButton->activeSelf() != (currentMissiles <= 0))
        missileAdShowButton->SetActive(currentMissiles <= 0);
}

// ---- the lock ----

bool MissileManager::Listed(const Transform* t) const {
    return std::any_of(potentialTargets.begin(), potentialTargets.end(),
                       [t](const Ref<Transform>& listed) { return listed.get() == t; });
}

void MissileManager::ScanForTargets() {
    potentialTargets.clear();
    for (const std::string& tag : targetTags) {
        taggedScratch.clear();
        GameObject::FindGameObjectsWithTag(tag, taggedScratch);
        for (GameObject* go : taggedScratch) potentialTargets.emplace_back(go->transform());
    }
    if (overlapScratch.empty()) overlapScratch.assign(overlapCapacity, nullptr);
    const int found = Physics::OverlapSphereNonAlloc(transform()->position(), lockRange, overlapScratch, targetLayers);
    for (int i = 0; i < found; ++i) {
        Transform* t = overlapScratch[static_cast<std::size_t>(i)]->transform();
        if (!Listed(t)) potentialTargets.emplace_back(t);
    }
}

float MissileManager::ScoreInSight(const Transform& target) const {
    const Vector3 p = transform()->position();
    // Measured to the middle of what can be hit: a vehicle's origin is the
    // ground it stands on, which a ray from the soldier's eyes would graze.
    const Vector3 toTarget = TargetPoint(target) - p;
    const float dist = toTarget.magnitude();
    if (dist > lockRange) return 0.0f;
    const float angle = Vector3::Angle(toTarget.normalized(), transform()->forward());
    if (angle > lockAngle) return 0.0f;
    return ((1.0f - dist / lockRange) + (1.0f - angle / lockAngle)) * 0.5f;
}

// The line of sight must reach the target itself: anything in front of it is
// cover (bullets in flight are not), and a target no ray can touch (its
// colliders gone with its life) is nothing to lock on.
bool MissileManager::InLineOfSight(const Transform& target) const {
    const Vector3 p = transform()->position();
    const Vector3 dir = (TargetPoint(target) - p).normalized();
    RaycastHit hit;
    if (!Physics::Raycast(p, dir, hit, lockRange, BattleLayers::WithoutBullets(Physics::DefaultRaycastLayers))) return false;
    return hit.transform == &target || (hit.collider && hit.collider->transform()->IsChildOf(&target));
}

float MissileManager::CalculateTargetScore(const Transform* target) const {
    if (!target) return 0.0f;
    const float score = ScoreInSight(*target);
    return score > 0.0f && InLineOfSight(*target) ? score : 0.0f;
}

// The best is the highest score, the earlier one of equals. Cover only ever
// takes a score down to 0, so the candidates are tried best first and the
// first one in sight wins: a few rays a scan instead of one per candidate.
void MissileManager::UpdateTargetLock(float sinceLastScan) {
    ranked.clear();
    for (std::size_t i = 0; i < potentialTargets.size(); ++i) {
        if (!potentialTargets[i]) continue;
        const float score = ScoreInSight(*potentialTargets[i]);
        if (score > 0.0f) ranked.push_back({score, static_cast<int>(i)});
    }
    std::sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        return a.score != b.score ? a.score > b.score : a.index < b.index;
    });
    Transform* best = nullptr;
    float bestScore = 0.0f;
    for (const Ranked& r : ranked) {
        Transform* candidate = potentialTargets[static_cast<std::size_t>(r.index)].get();
        if (!InLineOfSight(*candidate)) continue;
        best = candidate;
        bestScore = r.score;
        break;
    }
    if (!best || bestScore <= lockScoreThreshold + scoreTolerance) {
        lockedTarget = nullptr;
        currentLockProgress = 0.0f;
        return;
    }
    if (best != lockedTarget.get()) {
        // A new lock starts from nothing; it fills from the next scan on.
        lockedTarget = best;
        currentLockProgress = 0.0f;
        PlayOnce(targetLockSound);
        return;
    }
    const float fill = lockTime > 0.0f ? sinceLastScan / lockTime : 1.0f;
    currentLockProgress = Mathf::Clamp01(currentLockProgress + fill);
}

void MissileManager::ToggleLockMode() {
    lockedTarget = nullptr;
    lockTargetMode = !lockTargetMode;
    currentLockProgress = 0.0f;
    ShowLockMode();
}

void MissileManager::ShowLockMode() {
    if (missileTargetLockOnImage) missileTargetLockOnImage->SetActive(lockTargetMode);
    if (missileTargetLockOffImage) missileTargetLockOffImage->SetActive(!lockTargetMode);
}

// ---- firing ----

void MissileManager::PlayOnce(const AudioClipPtr& clip) const {
    if (audioSource && clip) audioSource->PlayOneShot(clip);
}

void MissileManager::FireMissile() {
    // A soldier who has fallen (the launcher switched off with him) fires no more.
    if (!isActiveAndEnabled() || isReloading) return;
    if (currentMissiles <= 0) {
        Log::Info("No missiles available!");
        return;
    }
    if (!missilePrefab) {
        Log::Error("MissileManager: the missile template is not assigned");
        return;
    }
    Transform* muzzle = lockTargetMode ? muzzleLockMode.get() : muzzleNormal.get();
    if (!muzzle) muzzle = transform();
    GameObject* shot = Instantiate(missilePrefab, muzzle->position(), muzzle->rotation());
    if (shot) {
        if (auto* missile = shot->GetComponent<Missile>()) {
            missile->manager = this;
            missile->damage = missileDamage;
            if (lockTargetMode && lockedTarget) {
                missile->target = lockedTarget;
                Log::Info("Firing missile at locked target: " + lockedTarget->gameObject()->name());
            } else {
                Log::Info("Firing missile in straight mode");
            }
        }
    }
    if (launchEffect) launchEffect->Play();
    PlayOnce(missileLaunchSound);
    currentMissiles -= 1;
    PlayerPrefs::SetInt(SaveKeys::TotalMissiles, currentMissiles);
    UpdateText();
    StartCoroutine("ReloadMissiles", ReloadMissiles());
    lockedTarget = nullptr;
    currentLockProgress = 0.0f;
}

Routine MissileManager::ReloadMissiles() {
    isReloading = true;
    StartCoroutine("ShowReloadImage", ShowReloadImage());
    co_await GetWaitDelay::GetWait(missileReloadTime);
    isReloading = false;
    PlayOnce(missileReloadSound);
}

// The gauge drains from full to empty over the reload, slowly at both ends.
Routine MissileManager::ShowReloadImage() {
    if (!missileReloadImage) co_return;
    missileReloadImage->gameObject()->SetActive(true);
    missileReloadImage->SetFillAmount(0.0f);
    float elapsed = 0.0f;
    while (elapsed < missileReloadTime) {
        co_await WaitForNextFrame{};
        elapsed += Time::deltaTime;
        const float t = missileReloadTime > 0.0f ? Mathf::Clamp01(elapsed / missileReloadTime) : 1.0f;
        missileReloadImage->SetFillAmount(1.0f - t * t * (3.0f - 2.0f * t));
    }
    missileReloadImage->gameObject()->SetActive(false);
    missileReloadImage->SetFillAmount(1.0f);
}

// ---- the stock ----

void MissileManager::AddMissiles(int amount) {
    currentMissiles += amount;
    UpdateText();
    PlayerPrefs::SetInt(SaveKeys::TotalMissiles, StoredMissiles() + amount);
    Log::Info(Format("Added {0} missiles. Total: {1}", amount, currentMissiles));
}

void MissileManager::GetMissilesWithAd() {
    if (!CallAds::instance) return;
    Ref<MissileManager> self = this;
    CallAds::instance->ShowAdmobRewardedVideoAd(
        [self] {
            if (self) self->AddMissiles(adMissiles);
        },
        this);
}

void MissileManager::UpdateText() {
    if (missilesShow) missilesShow->SetText(std::to_string(currentMissiles));
}

}  // namespace fc
