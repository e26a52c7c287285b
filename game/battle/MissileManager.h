#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <string>
#include <vector>

namespace fc {

class AudioSource;
class Collider;
class GameObject;
class Image;
class ParticleSystem;
class Text;
class Transform;

// The soldier's missile launcher, present from level 2 on. It keeps the
// missile stock, saved across levels under "TotalMissiles" (3 on a first
// run), and in lock mode scans a few times a second for the best target in
// front of it: near and straight ahead scores high, anything behind cover
// nothing. A steady lock fills in lockTime seconds and shows the marker over
// the target. Each launch is followed by a reload pause with a draining
// gauge; an empty stock offers missiles for a rewarded ad.
class MissileManager : public Behaviour {
public:
    // ---- scene-configured ----
    Prefab missilePrefab;  // instances carry a Missile
    Ref<GameObject> missileUI;
    Ref<GameObject> missileAdShowButton;  // shown only while the stock is 0
    Ref<GameObject> missileFireButton;    // shown only while the stock is above 0
    Ref<GameObject> missileTargetLockOnImage, missileTargetLockOffImage;
    Ref<Transform> muzzleLockMode, muzzleNormal;
    float missileDamage = 75.0f;
    float missileReloadTime = 3.0f;
    bool lockTargetMode = true;
    int targetLayers = 1;  // layer mask of the sphere query
    std::vector<std::string> targetTags{"Enemy", "Boss"};
    float lockRange = 50.0f;
    float lockAngle = 45.0f;
    float lockTime = 1.5f;
    Ref<Text> missilesShow;
    Ref<Image> missileReloadImage;
    Ref<AudioSource> audioSource;  // default: the one on this object
    AudioClipPtr missileLaunchSound, missileReloadSound, targetLockSound, missileExplosionSound;
    Ref<ParticleSystem> launchEffect;
    Ref<GameObject> lockIndicator;

    // ---- run time ----
    int currentMissiles = 0;
    bool isReloading = false;
    Ref<Transform> lockedTarget;
    float currentLockProgress = 0.0f;
    std::vector<Ref<Transform>> potentialTargets;
    float lastTargetScanTime = 0.0f;
    float targetScanInterval = 0.2f;

    static constexpr float lockScoreThreshold = 0.5f;
    // A score must clear the threshold by more than rounding: a target on the
    // edge (40 m at 9 degrees scores 0.5) is not locked.
    static constexpr float scoreTolerance = 1e-4f;
    static constexpr float indicatorHeight = 2.0f;
    static constexpr int adMissiles = 2;

    MissileManager();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // ---- HUD bindings ----
    void FireMissile();
    void ToggleLockMode();
    void GetMissilesWithAd();

    // Adds to the stock and to the saved key (starting from its default when
    // the key is absent); the HUD count follows.
    void AddMissiles(int amount);
    int Missiles() const { return currentMissiles; }
    void UpdateText();

    void ScanForTargets();
    // Picks the best-scoring candidate; `sinceLastScan` is the game time since
    // the scan before this one, which a lock that holds adds to its progress.
    void UpdateTargetLock(float sinceLastScan);
    // 0 (not lockable) to 1 (at the launcher, dead ahead).
    float CalculateTargetScore(const Transform* target) const;
    // The score by range and angle alone, as if nothing stood in the way.
    float ScoreInSight(const Transform& target) const;
    bool InLineOfSight(const Transform& target) const;
    bool indicatorShown() const;

    Routine ReloadMissiles();
    Routine ShowReloadImage();

    static int StoredMissiles();

private:
    void ShowButtons();
    void ShowLockMode();
    void PlayOnce(const AudioClipPtr& clip) const;
    bool Listed(const Transform* t) const;

    struct Ranked {
        float score;
        int index;
    };
    std::vector<Ranked> ranked;
    std::vector<GameObject*> taggedScratch;
    std::vector<Collider*> overlapScratch;
};

}  // namespace fc
