#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector3.h"
#include "game/battle/MountedGuns.h"
#include "game/battle/RotationAxis.h"

#include <memory>
#include <vector>

namespace fc {

class AudioSource;
class Health;
class ParticleSystem;
class Rigidbody;
class Transform;
struct Collision;

// One enemy attack helicopter. It keeps a band of distance from the player,
// sweeps from side to side in front of the player inside that band, bobs at
// its hover height, faces the player, aims its turret and fires volleys
// from every weapon mount while the line of fire is clear. Shot down, it
// reports its kill, falls spinning and burning, and blows up at the first
// solid contact.
class HelicopterController : public Behaviour {
public:
    // ---- scene-configured ----
    Ref<Transform> target;  // default: the object tagged "Player"
    float moveSpeed = 8.0f;
    float stoppingDistance = 25.0f;
    float minDistance = 20.0f;
    float hoverHeight = 10.0f;  // world height, not above the player or the ground
    float rotationSpeed = 2.0f;
    float hoverSpeed = 1.0f;      // rad/s
    float hoverAmplitude = 0.5f;  // m
    bool enableFrontArc = true;
    float arcDistance = 15.0f;
    float arcWidth = 10.0f;
    float arcSpeed = 1.0f;  // rad/s
    float arcHeightVariation = 3.0f;
    float crashFallSpeed = 5.0f;
    float crashSpinSpeed = 90.0f;  // degrees/s
    Ref<ParticleSystem> crashExplosion;
    Ref<ParticleSystem> fireEffect;
    MountedGuns guns;
    Ref<Transform> mainRotor, tailRotor;
    float mainRotorSpeed = 500.0f, tailRotorSpeed = 800.0f;
    RotationAxis mainRotorAxis = RotationAxis::Y;
    RotationAxis tailRotorAxis = RotationAxis::Z;
    Ref<AudioSource> helicopterAudioSource;
    Ref<AudioSource> crashAudioSource;
    AudioClipPtr helicopterSound, helicopterHoverSound, crashSound, fireSound, explosionSound;

    // ---- run time ----
    Ref<Health> health;
    Ref<Rigidbody> rb;
    bool isDead = false;
    bool hasCrashed = false;
    float hoverOffset = 0.0f;
    float arcAngle = 0.0f;
    Vector3 crashDirection;
    Vector3 arcCenter;
    Vector3 currentVelocity;

    static constexpr float crashDriveSeconds = 5.0f;
    static constexpr float removeAfterExplosion = 3.0f;

    HelicopterController();

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;

    void OnDeath();
    Routine CrashSequence();
    void TriggerExplosion();

    // The sweep point in front of the player at base height `baseHeight`
    // (advances the sweep by one physics step).
    Vector3 CalculateFrontArcPosition(float baseHeight, float step);
    void FireWeapons();
    int volleysFired() const { return guns.volleysFired(); }

private:
    void RotateRotors();
    void PlayFireSound();
    void HandleMovement(float step);
    void MoveToward(const Vector3& goal, float step);
    void FaceTarget(float step);
    void PlayHoverSound();
};

}  // namespace fc
