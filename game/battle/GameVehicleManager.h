#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/battle/MountedGuns.h"
#include "game/battle/ObjectPool.h"

#include <array>
#include <memory>
#include <vector>

namespace fc {

class AudioSource;
class Collider;
class GameObject;
class Health;
class Material;
class MeshRenderer;
class ParticleSystem;
class Transform;

// One enemy ground vehicle (a truck or a jeep). It drives its waypoints to
// the last one and drops the soldiers it carries; then it stands and fights
// (turret and volleys while the player is in sight) or, set to return,
// waits and drives back to vanish at the start. Destroyed, it kills the
// riders still on board, reports its own kill, turns black, blasts what
// stands around it and is switched off.
class GameVehicleManager : public Behaviour {
public:
    // ---- scene-configured ----
    std::vector<Ref<Transform>> waypoints;  // each one's orientation is the vehicle's there
    float moveSpeed = 8.0f;
    float rotationSpeed = 3.0f;
    float waitDelay = 2.0f;
    bool returnBack = false;
    bool smoothRotation = true;
    Ref<Transform> target;  // default: the object tagged "Player"
    MountedGuns guns;       // fire only while it stands at its stop
    std::vector<Ref<Collider>> colliders;
    Ref<GameObject> mainFolder;  // the vehicle with its riders
    Ref<MeshRenderer> vehicleRenderer;
    Ref<ParticleSystem> blastParticle;
    float blastRadius = 10.0f;
    float blastForce = 500.0f;
    float disableAfterDeath = 5.0f;
    Ref<GameObject> enemyFolder;  // the riders, off until the vehicle arrives
    int enemyLayer = 0;           // layer mask
    Ref<AudioSource> vehicleAudioSource;
    Ref<AudioSource> effectsAudioSource;
    AudioClipPtr movingSound, stopSound, deathSound;
    AudioClipPtr explosionSound;  // a volley's report

    // ---- run time ----
    Ref<Health> health;
    int currentWaypointIndex = 0;
    bool isMoving = true;
    bool isReturning = false;
    bool isDead = false;
    std::vector<std::shared_ptr<Material>> originalMaterials;
    std::vector<std::shared_ptr<Material>> clonedMaterials;

    static constexpr float arrivalDistance = 0.1f;

    GameVehicleManager();

    void Start() override;
    void FixedUpdate() override;

    void OnDeath();
    Routine WaitAndReturn();
    Routine DeathSequence();
    void FireWeapons();

    bool arrived() const { return !isMoving && !isReturning; }
    bool returnedToStart() const { return backAtStart; }
    int volleysFired() const { return guns.volleysFired(); }

private:
    void FollowWaypoints(float step);
    void OnReachedDestination();
    void OnReturnedToStart();
    void HandleCombat(float step);
    void KillRidersOnBoard();
    void TurnBlack();
    void Blast();
    void PlayEngine();
    void PlayVolleySound();

    bool backAtStart = false;
    Coroutine returnRoutine;
    std::array<Collider*, 128> overlap{};
};

}  // namespace fc
