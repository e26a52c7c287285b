/*
 * Drives a vehicle along its waypoints in physics steps, lets out the riders kept in enemyFolder
 * at the last one, and then either waits and drives back or stays and fights with its guns.
 * isMoving, returnBack and isReturning decide between them whether it drives, fights or stands,
 * and which way the waypoint index runs. OnDeath sets isDead, which ends driving and fighting,
 * kills riders still on board and starts DeathSequence, where the wreck turns black, blasts its
 * surroundings and later disappears.
 */
#include "game/battle/GameVehicleManager.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/GetWaitDelay.h"
#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/battle/EnemyController.h"
#include "game/battle/Health.h"
#include "game/battle/HelicopterController.h"
#include "game/battle/Manager.h"

#include <algorithm>

namespace fc {
namespace {

constexpr const char* colourProperties[] = {"_BaseColor", "_Color", "_EmissionColor"};

// Objects the blast leaves alone: the player stands where the level put him,
// and other helicopters and vehicles keep their own flight and fate.
bool LeftAlone(const GameObject& go) {
    return go.CompareTag("Player") || go.GetComponent<HelicopterController>() ||
           go.GetComponent<GameVehicleManager>();
}

}  // namespace

GameVehicleManager::GameVehicleManager() {
    RegisterMethod("OnDeath", &GameVehicleManager::OnDeath);
}

void GameVehicleManager::Start() {
    if (!health) health = GetComponent<Health>();
    if (!target) {
        if (GameObject* player = GameObject::FindWithTag("Player")) target = player->transform();
    }
    if (health) {
        Ref<GameVehicleManager> self = this;
        health->onDeath.AddListener([self] {
            if (self) self->OnDeath();
        });
    }
    if (vehicleRenderer) {
        // Slot 0 is the renderer's main material and the extras follow in order; TurnBlack puts
        // the clones back by the same positions. clonedMaterials gets its size here, and TurnBlack
        // indexes it without checking.
        originalMaterials.clear();
        originalMaterials.push_back(vehicleRenderer->sharedMaterial ? vehicleRenderer->sharedMaterial
                                                                    : Material::Default());
        for (const auto& extra : vehicleRenderer->extraMaterials) originalMaterials.push_back(extra);
        clonedMaterials.assign(originalMaterials.size(), nullptr);
    }
    // The inactive folder keeps the riders out of play during the drive, and also serves as the
    // sign that they are still on board when the vehicle dies.
    if (enemyFolder) enemyFolder->SetActive(false);
    if (!waypoints.empty() && waypoints.front()) transform()->SetPosition(waypoints.front()->position());
    PlayEngine();
}

void GameVehicleManager::PlayEngine() {
    if (!vehicleAudioSource || !movingSound) return;
    vehicleAudioSource->clip = movingSound;
    vehicleAudioSource->loop = true;
    if (vehicleAudioSource->isActiveAndEnabled()) vehicleAudioSource->Play();
}

// ---- every physics step ----

void GameVehicleManager::FixedUpdate() {
    if (isDead) return;
    const float h = Time::fixedDeltaTime;
    if (isMoving) {
        // Once parked, only a vehicle that is not due to return fights; one with returnBack set
        // just waits for WaitAndReturn.
        FollowWaypoints(h);
    } else if (!returnBack) {
        HandleCombat(h);
    }
}

// Moves one step toward the current waypoint and changes the index on arrival. An index outside
// the route, an empty route or a missing waypoint leaves the vehicle where it is.
void GameVehicleManager::FollowWaypoints(float h) {
    const int count = static_cast<int>(waypoints.size());
    if (count == 0 || currentWaypointIndex < 0 || currentWaypointIndex >= count) return;
    Transform* w = waypoints[static_cast<std::size_t>(currentWaypointIndex)].get();
    if (!w) return;
    transform()->SetPosition(Vector3::MoveTowards(transform()->position(), w->position(), moveSpeed * h));
    // The smooth turn covers a fraction of the remaining angle in each step: a rotationSpeed of 5
    // with a step of 0.02 s covers a tenth of it, so the turn slows as it nears the waypoint's
    // rotation.
    transform()->SetRotation(smoothRotation ? Quaternion::Slerp(transform()->rotation(), w->rotation(), rotationSpeed * h)
                                            : w->rotation());
    if (Vector3::Distance(transform()->position(), w->position()) >= arrivalDistance) return;
    // With four waypoints the way out ends when the index goes from 3 to 4. The way back starts at
    // 2 and ends when it goes from 0 to -1.
    currentWaypointIndex += isReturning ? -1 : 1;
    if (currentWaypointIndex >= count) {
        OnReachedDestination();
    } else if (currentWaypointIndex < 0) {
        OnReturnedToStart();
    }
}

void GameVehicleManager::OnReachedDestination() {
    isMoving = false;
    if (vehicleAudioSource && movingSound) {
        vehicleAudioSource->Stop();
        // Played on the effects source, apart from the engine source that has just been stopped.
        if (stopSound && effectsAudioSource) effectsAudioSource->PlayOneShot(stopSound);
    }
    if (enemyFolder) enemyFolder->SetActive(true);
    if (returnBack) returnRoutine = StartCoroutine("WaitAndReturn", WaitAndReturn());
}

Routine GameVehicleManager::WaitAndReturn() {
    co_await GetWaitDelay::GetWait(waitDelay);
    if (isDead) co_return;  // a wreck does not drive home
    // Set together with isMoving, so that the next physics step counts the index down instead of
    // up.
    isReturning = true;
    isMoving = true;
    // The last-but-one waypoint; a one-point route has none, and the vehicle
    // is back where it started.
    currentWaypointIndex = static_cast<int>(waypoints.size()) - 2;
    if (currentWaypointIndex < 0) {
        OnReturnedToStart();
        co_return;
    }
    PlayEngine();
}

// The trip home ends with the whole object switched off, so backAtStart is set beforehand to
// record that it got back rather than being destroyed.
void GameVehicleManager::OnReturnedToStart() {
    isMoving = false;
    backAtStart = true;
    if (vehicleAudioSource) vehicleAudioSource->Stop();
    gameObject()->SetActive(false);
}

void GameVehicleManager::HandleCombat(float h) {
    // Step gets the target even when there is none, as a null pointer. Its result tells whether to
    // play the volley sound, as FireVolley's does in FireWeapons.
    if (guns.Step(*transform(), target.get(), h, rotationSpeed * 2.0f)) PlayVolleySound();
}

void GameVehicleManager::FireWeapons() {
    if (guns.FireVolley()) PlayVolleySound();
}

void GameVehicleManager::PlayVolleySound() {
    if (effectsAudioSource && explosionSound) effectsAudioSource->PlayOneShot(explosionSound);
}

// ---- death ----

void GameVehicleManager::OnDeath() {
    if (isDead) return;
    // Set before anything else, so a further death call while the riders are killed or the blast
    // runs returns at once and the vehicle is reported to the manager only once.
    isDead = true;
    if (returnRoutine.IsRunning()) StopCoroutine(returnRoutine);
    for (const Ref<Collider>& c : colliders) {
        if (c) c->SetEnabled(false);
    }
    if (vehicleAudioSource) vehicleAudioSource->Stop();
    if (effectsAudioSource && deathSound) effectsAudioSource->PlayOneShot(deathSound);
    KillRidersOnBoard();
    if (Manager::Instance) Manager::Instance->HandleEnemyDeath();
    // A coroutine needs an active object to run on, so a vehicle that is hidden when it dies skips
    // the blackening and the blast.
    if (gameObject()->activeInHierarchy()) StartCoroutine("DeathSequence", DeathSequence());
}

void GameVehicleManager::KillRidersOnBoard() {
    // An active folder means the riders have already got out; they are then left to the blast, if
    // it reaches them.
    if (!enemyFolder || enemyFolder->activeSelf()) return;
    Transform* folder = enemyFolder->transform();
    for (int i = 0; i < folder->childCount(); ++i) {
        GameObject* rider = folder->GetChild(i)->gameObject();
        auto* soldier = rider->GetComponent<EnemyController>();
        if (!soldier) continue;
        // A rider that never got out never started: hand it its health first.
        soldier->health = rider->GetComponent<Health>();
        soldier->OnDeath();
    }
}

Routine GameVehicleManager::DeathSequence() {
    TurnBlack();
    if (blastParticle) blastParticle->Play();
    Blast();
    co_await GetWaitDelay::GetWait(disableAfterDeath);
    // The folder goes too once nobody in it is still about.
    if (mainFolder && mainFolder.get() != gameObject()) {
        // Riders under a folder that was never opened are inactive in the hierarchy, so they count
        // as gone. A soldier who got out and is still active keeps the main folder, and himself,
        // in the scene.
        bool anyoneLeft = false;
        if (enemyFolder) {
            Transform* folder = enemyFolder->transform();
            for (int i = 0; i < folder->childCount() && !anyoneLeft; ++i)
                anyoneLeft = folder->GetChild(i)->gameObject()->activeInHierarchy();
        }
        if (!anyoneLeft) mainFolder->SetActive(false);
    }
    gameObject()->SetActive(false);
}

// Paints copies rather than the originals, since a material may be shared with other renderers
// that must keep their colours. An empty slot gets a plain material, so every clone can be used
// below without a null check.
void GameVehicleManager::TurnBlack() {
    if (!vehicleRenderer || originalMaterials.empty()) return;
    for (std::size_t i = 0; i < originalMaterials.size(); ++i)
        clonedMaterials[i] = std::make_shared<Material>(originalMaterials[i] ? *originalMaterials[i] : Material());
    vehicleRenderer->sharedMaterial = clonedMaterials.front();
    vehicleRenderer->extraMaterials.assign(clonedMaterials.begin() + 1, clonedMaterials.end());
    for (const auto& material : clonedMaterials) {
        for (const char* property : colourProperties) {
            // Shaders differ in which colour properties they have, so each one is tested before it
            // is set.
            if (material->HasProperty(property)) material->SetColor(property, Color(0.0f, 0.0f, 0.0f, 1.0f));
        }
    }
}

// Each object once, however many of its colliders lie in the radius.
void GameVehicleManager::Blast() {
    const Vector3 centre = transform()->position();
    const int found = Physics::OverlapSphereNonAlloc(centre, blastRadius, overlap, Physics::AllLayers);
    // Takes at most one entry per collider found, so it must not be shorter than the overlap
    // buffer.
    std::array<GameObject*, 128> handled{};
    int handledCount = 0;
    for (int i = 0; i < found; ++i) {
        Collider* c = overlap[static_cast<std::size_t>(i)];
        Rigidbody* body = c->attachedRigidbody();
        // Colliders on the same rigidbody count as that body's object, so a figure made of several
        // parts is pushed and hurt once. A collider without a body stands for its own object.
        GameObject* go = body ? body->gameObject() : c->gameObject();
        if (std::find(handled.begin(), handled.begin() + handledCount, go) != handled.begin() + handledCount) continue;
        handled[static_cast<std::size_t>(handledCount++)] = go;
        if (LeftAlone(*go)) continue;
        if (body) {
            // A kinematic body does not react to forces, so it is released before the push.
            body->SetIsKinematic(false);
            body->AddExplosionForce(blastForce, centre, blastRadius);
        }
        // enemyLayer is a bit mask: an object on layer 3 passes if the bit with value 8 is set.
        // Bodies on other layers have been pushed by now but take no damage.
        if ((enemyLayer & (1 << go->layer())) == 0) continue;
        auto* soldier = go->GetComponent<EnemyController>();
        Health* soldierHealth = go->GetComponent<Health>();
        if (!soldier || !soldierHealth) continue;
        if (soldier->animator) soldier->animator->Play(soldier->deathAnimName, -1, 0.0f);
        // The damage equals the soldier's full health, whatever he has left and however far from
        // the centre he stands.
        soldierHealth->TakeDamage(soldierHealth->maxHealth);
    }
}

}  // namespace fc
