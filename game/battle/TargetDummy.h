#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/battle/EnemyWeaponManager.h"

#include <vector>

namespace fc {

class AudioSource;
class Collider;
class Health;
class Transform;

// A practice target of the battle waves: a dummy on a post, or a gun post
// whose dummy gunner fires bursts at the soldier. It carries a Health; when
// that reaches 0 it reports one kill to the manager, tips over and stops
// shooting. A pop-up target rises from the ground each time it is switched on.
class TargetDummy : public Behaviour, public IEnemyGunHolder {
public:
    // ---- scene-configured ----
    Ref<Health> health;
    Ref<EnemyWeaponManager> gun;     // optional: a gun post
    Ref<Transform> gunPivot;         // turned to the target
    Ref<Transform> target;           // default: the object tagged "Player"
    float aimError = 1.5f;           // degrees a burst may be off
    float turnSpeed = 4.0f;          // 1/s, spherical
    Ref<Transform> fallPivot;        // tips over at death, rises when popping up
    Ref<Transform> healthBarFill;    // scaled along x by the health left
    std::vector<Ref<Collider>> colliders;  // off at death: bullets and the crosshair pass the fallen
    Ref<AudioSource> voice;
    AudioClipPtr alertSound;         // at the start of each burst
    AudioClipPtr deathSound;
    bool popUp = false;

    static constexpr float fallSeconds = 0.6f;
    static constexpr float riseSeconds = 0.5f;
    static constexpr float fallenAngle = -82.0f;

    TargetDummy();

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    void OnDeath();
    void PlayShootingSounds() override;

    bool reported() const { return killReported; }

private:
    void Aim();
    void Tilt(float fraction);  // 0 upright .. 1 lying

    bool killReported = false;
    float fallElapsed = 0.0f;
    float riseElapsed = 0.0f;
    float aimYawOffset = 0.0f;
    float aimPitchOffset = 0.0f;
};

}  // namespace fc
