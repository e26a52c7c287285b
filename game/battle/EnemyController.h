#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "game/battle/EnemyWeaponManager.h"

#include <memory>
#include <string>
#include <vector>

namespace fc {

class Animator;
class AudioSource;
class Collider;
class Health;
class Material;
class MeshRenderer;
class NavMeshAgent;
class ParticleSystem;
class Rigidbody;
class Transform;

// One hostile ground unit of the battles: an infantry soldier or, with
// isTank, a tank. Every frame it closes in on the player, holds inside its
// firing band, backs off when the player is too near (on a navigation
// agent), opens its gun's firing gate while in range, drives its animator
// (and keeps its hands on the gun), and plays its sounds. At death it
// collapses, can turn black, reports one kill and is gone 5 s later.
class EnemyController : public Behaviour, public IEnemyGunHolder {
public:
    // ---- scene-configured ----
    Ref<Transform> target;        // default: the object tagged "Player"
    Ref<NavMeshAgent> navAgent;   // optional: without an active one the unit moves directly
    float moveSpeed = 3.5f;       // backing away (agent)
    float runSpeed = 6.0f;        // closing in; also the direct-movement speed
    float stoppingDistance = 15.0f;
    float minDistance = 8.0f;     // nearer than this the unit backs away (agent only)
    bool useMaterialBlackOnDeath = false;
    bool isTank = false;
    Ref<Transform> gunPos;        // tank: the gun pivot that tracks the target
    float rotationSpeed = 5.0f;   // tank gun: rotationSpeed x 2 per second
    Ref<ParticleSystem> blastParticleOnDeath;
    std::vector<Ref<MeshRenderer>> renderers;
    std::vector<Ref<Collider>> allColliders;
    Ref<Animator> animator;
    std::string deathAnimName = "Death";
    Ref<Transform> leftHandIk, rightHandIk;
    Ref<AudioSource> audioSource;
    float minSoundDelay = 3.0f, maxSoundDelay = 6.0f;
    AudioClipPtr movingSound;  // looping (an engine)
    std::vector<AudioClipPtr> shootSounds, moveSounds, deathSounds;
    // Degrees each burst may go off its mark, each way (0 aims true): every
    // burst turns the gun's muzzle afresh, as a marksman under fire would miss.
    float aimSpread = 0.0f;

    // ---- run time ----
    Ref<Health> health;
    Ref<EnemyWeaponManager> weaponManager;
    Coroutine soundCoroutine;
    std::vector<std::vector<std::shared_ptr<Material>>> originalMaterials;
    std::vector<std::vector<std::shared_ptr<Material>>> runtimeClones;
    Ref<Rigidbody> rb;
    bool isMoving = false;
    bool isInCombat = false;

    // Stopping distance of the agent while it backs away: the retreat point
    // lies 5 m off, well inside the holding stoppingDistance, so with that
    // one the agent would count itself arrived and never move.
    static constexpr float backOffStoppingDistance = 0.25f;
    static constexpr float backOffStep = 5.0f;
    static constexpr float turnRate = 5.0f;
    static constexpr float groundProbeLift = 0.5f;
    static constexpr float groundProbeLength = 2.0f;
    static constexpr float removeAfterDeath = 5.0f;

    EnemyController();

    void Start() override;
    void Update() override;
    void OnAnimatorIK(int layerIndex) override;

    // The unit's death. Runs once: a drum or a missile that finds several of
    // its colliders, a vehicle killing its riders, or the health's own event
    // after any of them, all end in one kill report.
    void OnDeath();
    void PlayShootingSounds() override;
    void PlayMovingSounds();

    Routine PlayMoveSoundAtStart();
    Routine WaitForSoundComplete(AudioClipPtr clip);

    bool deathHandled() const { return died; }

    // The look rotation along `direction` reduced to its yaw, keeping the
    // pitch and roll of `current` (a tank on a slope keeps lying on it).
    static Quaternion YawOnly(const Quaternion& current, const Quaternion& look);

private:
    void HandleMovement();
    void HandleAgentMovement(float distance);
    void HandleSimpleMovement(float distance);
    void HandleCombat();
    void UpdateAnimations();
    void HandleGunTracking();
    void TurnTowardTarget(bool smooth);
    Vector3 FlatDirectionToTarget() const;
    void StartLoopingSound();
    void StopLoopingSound();
    void ChangeMeshRenderColors();
    void PlayRandomFrom(const std::vector<AudioClipPtr>& clips);
    const AudioClipPtr& Pick(const std::vector<AudioClipPtr>& clips) const;

    bool died = false;
};

}  // namespace fc
