/*
 * Flies, arms and crashes one helicopter. Update turns the rotors and steps the guns each frame,
 * while FixedUpdate picks a goal from the distance to the target and moves and turns the body
 * toward it. The death event of its Health sets isDead, which ends both and starts the fall; the
 * first contact after that, bullets aside, sets hasCrashed, plays the effects and schedules the
 * removal. Neither flag is cleared here, so each stage runs once.
 */
#include "game/battle/HelicopterController.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Random.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/battle/Health.h"
#include "game/battle/Manager.h"

namespace fc {
namespace {

constexpr float removeExplosionEffectAfter = 5.0f;

// The flattened direction: normalised in 3D, then its height dropped.
Vector3 Flattened(const Vector3& from, const Vector3& to) {
    Vector3 f = (to - from).normalized();
    // What is left is shorter than 1: 0.6 for a target 3 m across and 4 m down, and close to 0 for
    // one straight below. Use it as a direction only.
    f.y = 0.0f;
    return f;
}

}  // namespace

HelicopterController::HelicopterController() {
    RegisterMethod("OnDeath", &HelicopterController::OnDeath);
    RegisterMethod("TriggerExplosion", &HelicopterController::TriggerExplosion);
}

void HelicopterController::Start() {
    if (!health) health = GetComponent<Health>();
    rb = GetComponent<Rigidbody>();
    // A random phase for the bob, so helicopters started together do not rise and fall in step.
    hoverOffset = Random::Range(0.0f, 360.0f);
    if (rb) {
        rb->SetInterpolation(RigidbodyInterpolation::Interpolate);
        rb->SetCollisionDetectionMode(CollisionDetectionMode::ContinuousDynamic);
    }
    if (!target) {
        if (GameObject* player = GameObject::FindWithTag("Player")) target = player->transform();
    }
    if (health) {
        Ref<HelicopterController> self = this;
        health->onDeath.AddListener([self] {
            if (self) self->OnDeath();
        });
    }
    if (helicopterAudioSource && helicopterSound) {
        helicopterAudioSource->clip = helicopterSound;
        helicopterAudioSource->loop = true;
        if (helicopterAudioSource->isActiveAndEnabled()) helicopterAudioSource->Play();
    }
}

// ---- every frame ----

void HelicopterController::Update() {
    if (isDead) return;
    RotateRotors();
    if (guns.Step(*transform(), target.get(), Time::deltaTime, rotationSpeed * 2.0f)) PlayFireSound();
}

void HelicopterController::RotateRotors() {
    if (mainRotor) mainRotor->Rotate(GetAxisVector(mainRotorAxis), mainRotorSpeed * Time::deltaTime);
    if (tailRotor) tailRotor->Rotate(GetAxisVector(tailRotorAxis), tailRotorSpeed * Time::deltaTime);
}

void HelicopterController::FireWeapons() {
    if (guns.FireVolley()) PlayFireSound();
}

void HelicopterController::PlayFireSound() {
    if (crashAudioSource && fireSound) crashAudioSource->PlayOneShot(fireSound);
}

// ---- every physics step ----

void HelicopterController::FixedUpdate() {
    if (isDead) return;
    HandleMovement(Time::fixedDeltaTime);
}

void HelicopterController::HandleMovement(float h) {
    if (!target) return;
    const Vector3 here = transform()->position();
    const float d = Vector3::Distance(here, target->position());
    // With the defaults the height swings between 9.5 and 10.5. x and z start as the present ones,
    // so without a branch below it only bobs on the spot.
    Vector3 goal{here.x, hoverHeight + hoverAmplitude * Mathf::Sin(Time::time * hoverSpeed + hoverOffset), here.z};
    // The distance is 3D, so height counts: 18 m out and 10 m up makes about 20.6, which is
    // already inside the default band of 20 to 25.
    if (d < minDistance) {
        const Vector3 away = (here - target->position()).normalized();
        goal.x = here.x + away.x * moveSpeed * h;
        goal.z = here.z + away.z * moveSpeed * h;
    } else if (d > stoppingDistance) {
        const Vector3 toward = (target->position() - here).normalized();
        goal.x = here.x + toward.x * moveSpeed * h;
        goal.z = here.z + toward.z * moveSpeed * h;
    } else if (enableFrontArc) {
        goal = CalculateFrontArcPosition(goal.y, h);
        PlayHoverSound();
    }
    MoveToward(goal, h);
    FaceTarget(h);
}

Vector3 HelicopterController::CalculateFrontArcPosition(float baseHeight, float h) {
    if (!target) return transform()->position();
    const Vector3 p = target->position();
    const Vector3 right = target->right();
    arcCenter = p + target->forward() * arcDistance;
    arcAngle += arcSpeed * h;
    const float swing = arcWidth * Mathf::Sin(arcAngle);
    // The height runs one and a half cycles to each side swing. With the defaults, at a quarter
    // turn of arcAngle the point is 10 m to the player's right and about 2.1 m above the base
    // height (3 * sin 135°).
    return {arcCenter.x + swing * right.x, baseHeight + arcHeightVariation * Mathf::Sin(1.5f * arcAngle),
            arcCenter.z + swing * right.z};
}

void HelicopterController::PlayHoverSound() {
    // The clip check makes this a single switch. HandleMovement calls it on every step of the
    // sweep, and without the check Play would restart the sound each time.
    if (!helicopterAudioSource || !helicopterHoverSound || helicopterAudioSource->clip == helicopterHoverSound) return;
    helicopterAudioSource->clip = helicopterHoverSound;
    helicopterAudioSource->loop = true;
    if (helicopterAudioSource->isActiveAndEnabled()) helicopterAudioSource->Play();
}

void HelicopterController::MoveToward(const Vector3& goal, float h) {
    const Vector3 here = transform()->position();
    if (!rb || rb->isKinematic()) {
        transform()->SetPosition(Vector3::Lerp(here, goal, h));
        return;
    }
    // SmoothDamp carries its speed from step to step in currentVelocity, so nothing else may write
    // that field.
    rb->MovePosition(Vector3::SmoothDamp(here, goal, currentVelocity, 0.1f, Mathf::Infinity, h));
}

void HelicopterController::FaceTarget(float h) {
    const Vector3 f = Flattened(transform()->position(), target->position());
    // Straight above or below the target there is no heading to look along, so the present
    // rotation stays.
    if (f.sqrMagnitude() < 1e-10f) return;
    const Quaternion turned = Quaternion::Slerp(transform()->rotation(), Quaternion::LookRotation(f), rotationSpeed * h);
    if (!rb || rb->isKinematic()) {
        transform()->SetRotation(turned);
        return;
    }
    rb->MoveRotation(turned);
}

// ---- death ----

void HelicopterController::OnDeath() {
    // A second call would report the kill twice and start another crash.
    if (isDead) return;
    isDead = true;
    if (helicopterAudioSource) helicopterAudioSource->Stop();
    crashDirection = -transform()->forward();
    if (rb) {
        rb->SetUseGravity(true);
        // A kinematic body would ignore both the gravity and the pushes that CrashSequence gives
        // it.
        rb->SetIsKinematic(false);
    }
    if (Manager::Instance) Manager::Instance->HandleEnemyDeath();
    // The kill is reported before this check, so it counts even if the object is inactive and no
    // fall can be played.
    if (gameObject()->activeInHierarchy()) StartCoroutine("CrashSequence", CrashSequence());
}

Routine HelicopterController::CrashSequence() {
    if (fireEffect) fireEffect->Play();
    float elapsed = 0.0f;
    while (elapsed < crashDriveSeconds) {
        const float dt = Time::deltaTime;
        // With the defaults this is 5 backward and 3.5 down. A bare transform takes it as a steady
        // speed, a body as an acceleration on top of gravity.
        const Vector3 v = crashDirection * crashFallSpeed + Vector3::down * (crashFallSpeed * 0.7f);
        if (rb) {
            // A body under physics is turned and pushed through the body (its
            // interpolated pose would overwrite a turned transform); the push
            // is this frame's share, whatever the frames and steps.
            rb->SetAngularVelocity(transform()->up() * (crashSpinSpeed * Mathf::Deg2Rad));
            rb->AddForce(v * dt, ForceMode::VelocityChange);
        } else {
            transform()->Rotate(Vector3::up, crashSpinSpeed * dt);
            transform()->SetPosition(transform()->position() + v * dt);
        }
        if (mainRotor) mainRotor->Rotate(Vector3::up, mainRotorSpeed * 0.2f * dt);
        if (tailRotor) tailRotor->Rotate(Vector3::forward, tailRotorSpeed * 0.2f * dt);
        co_await WaitForNextFrame{};
        elapsed += Time::deltaTime;
    }
}

void HelicopterController::OnCollisionEnter(const Collision& collision) {
    if (!isDead || hasCrashed) return;
    // Bullets that still hit the falling wreck must not set it off in the air.
    if (collision.gameObject && collision.gameObject->CompareTag("Bullet")) return;
    TriggerExplosion();
}

void HelicopterController::TriggerExplosion() {
    if (hasCrashed) return;
    hasCrashed = true;
    StopAllCoroutines();
    if (crashExplosion) {
        // The wreck is removed after 3 seconds but the effect stays for 5, so as a child it would
        // be cut short.
        crashExplosion->transform()->SetParent(nullptr);
        crashExplosion->Play();
        // Detached, it no longer goes with the wreck: it goes once it has burnt out.
        Destroy(crashExplosion->gameObject(), removeExplosionEffectAfter);
    }
    if (crashAudioSource) {
        if (explosionSound) crashAudioSource->PlayOneShot(explosionSound);
        if (crashSound) crashAudioSource->PlayOneShot(crashSound);
    }
    std::vector<MeshRenderer*> renderers;
    gameObject()->GetComponentsInChildren(renderers, true);
    for (MeshRenderer* r : renderers) r->SetEnabled(false);
    if (fireEffect) fireEffect->Stop();
    Destroy(gameObject(), removeAfterExplosion);
}

}  // namespace fc
