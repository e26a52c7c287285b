/*
 * Drives one enemy unit, soldier or tank, from its start to its removal. While it lives, Update
 * measures the distance to the target, moves the unit by nav agent or by plain steps, and passes
 * the resulting combat state to the gun and the animator. Sounds run beside this in coroutines
 * that share one audio source and one coroutine handle. OnDeath ends it all once: it stops agent
 * and gun, reports the kill, disables the behaviour and schedules the object's destruction.
 */
#include "game/battle/EnemyController.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/GetWaitDelay.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Random.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/battle/Health.h"
#include "game/battle/Manager.h"

namespace fc {
namespace {

// Hashed once at load, so the calls made every frame pass integers rather than strings.
const int isMovingHash = Animator::StringToHash("IsMoving");
const int isRunningHash = Animator::StringToHash("IsRunning");
const int isInCombatHash = Animator::StringToHash("IsInCombat");
const int isFiringHash = Animator::StringToHash("IsFiring");
const int deathHash = Animator::StringToHash("Death");

constexpr const char* colourProperties[] = {"_BaseColor", "_Color", "_EmissionColor"};

// A renderer's materials as one list: the first submesh's, then the others'.
std::vector<std::shared_ptr<Material>> MaterialsOf(const MeshRenderer& renderer) {
    std::vector<std::shared_ptr<Material>> list;
    list.reserve(1 + renderer.extraMaterials.size());
    // A missing first material is replaced by the default, so the list has at least one entry and
    // its order matches what GiveMaterials expects.
    list.push_back(renderer.sharedMaterial ? renderer.sharedMaterial : Material::Default());
    for (const auto& extra : renderer.extraMaterials) list.push_back(extra);
    return list;
}

void GiveMaterials(MeshRenderer& renderer, const std::vector<std::shared_ptr<Material>>& list) {
    // An empty list belongs to a renderer that was null at start; front() and begin() + 1 need at
    // least one entry.
    if (list.empty()) return;
    renderer.sharedMaterial = list.front();
    renderer.extraMaterials.assign(list.begin() + 1, list.end());
}

}  // namespace

EnemyController::EnemyController() {
    RegisterMethod("OnDeath", &EnemyController::OnDeath);
    RegisterMethod("PlayShootingSounds", &EnemyController::PlayShootingSounds);
    RegisterMethod("PlayMovingSounds", &EnemyController::PlayMovingSounds);
}

// ---- start-up ----

void EnemyController::Start() {
    weaponManager = GetComponent<EnemyWeaponManager>();
    // Only a configured target is handed on: the gun finds the player itself
    // otherwise, whichever of the two starts first.
    if (weaponManager && target) weaponManager->target = target;
    if (!health) health = GetComponent<Health>();
    rb = GetComponent<Rigidbody>();
    // A living tank may not be tipped over by physics; OnDeath lifts this so the wreck can settle.
    if (rb && isTank) rb->SetConstraints(RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);
    if (navAgent) {
        navAgent->speed = runSpeed;
        navAgent->stoppingDistance = stoppingDistance;
        navAgent->acceleration = 8.0f;
        // The upper bound is exclusive, giving 40 to 59. Differing priorities let agents that meet
        // decide who gives way.
        navAgent->avoidancePriority = Random::Range(40, 60);
    }
    if (!target) {
        if (GameObject* player = GameObject::FindWithTag("Player")) target = player->transform();
    }
    // Second hand-over, for a target found by tag just above. A target the gun already has is
    // kept.
    if (weaponManager && !weaponManager->target && target) weaponManager->target = target;
    if (health) {
        // The listener holds a Ref, not `this`, so a death event arriving after this component is
        // gone does nothing.
        Ref<EnemyController> self = this;
        health->onDeath.AddListener([self] {
            if (self) self->OnDeath();
        });
    }
    if (!moveSounds.empty()) StartCoroutine("PlayMoveSoundAtStart", PlayMoveSoundAtStart());
    // Both lists run parallel to `renderers`. The originals are recorded now, while the clones
    // stay empty until the unit is blackened.
    originalMaterials.assign(renderers.size(), {});
    runtimeClones.assign(renderers.size(), {});
    for (std::size_t i = 0; i < renderers.size(); ++i) {
        if (renderers[i]) originalMaterials[i] = MaterialsOf(*renderers[i]);
    }
}

// ---- every frame ----

void EnemyController::Update() {
    if (health && health->isDead) return;
    // Movement comes first because it sets isInCombat and isMoving, which the gun permission and
    // the animator read in the same frame.
    HandleMovement();
    HandleCombat();
    UpdateAnimations();
    HandleGunTracking();
}

void EnemyController::HandleMovement() {
    if (!target) return;
    const float d = Vector3::Distance(transform()->position(), target->position());
    // A unit without a gun is never in combat, however near the target is.
    isInCombat = weaponManager && d <= weaponManager->maxShootingDistance;
    // An agent that stands on no mesh (a level without one) could not take a
    // step: the unit walks by itself instead.
    if (!navAgent || !navAgent->isActiveAndEnabled() || !navAgent->isOnNavMesh()) {
        HandleSimpleMovement(d);
        return;
    }
    HandleAgentMovement(d);
}

void EnemyController::HandleAgentMovement(float d) {
    // Three bands: beyond stoppingDistance it advances, inside minDistance it backs off, and in
    // between it stands and turns. The advance test comes first, so it wins if the two distances
    // overlap.
    if (d > stoppingDistance) {
        navAgent->isStopped = false;
        navAgent->stoppingDistance = stoppingDistance;
        navAgent->SetDestination(target->position());
        navAgent->speed = runSpeed;
        isMoving = true;
    } else if (d < minDistance) {
        const Vector3 away = (transform()->position() - target->position()).normalized();
        navAgent->isStopped = false;
        // The retreat goal is just backOffStep away and renewed each frame. The usual stopping
        // distance could be longer than that step, and the agent would then count as arrived
        // without moving.
        navAgent->stoppingDistance = backOffStoppingDistance;
        navAgent->SetDestination(transform()->position() + away * backOffStep);
        navAgent->speed = moveSpeed;
        isMoving = false;
    } else {
        navAgent->isStopped = true;
        navAgent->stoppingDistance = stoppingDistance;
        isMoving = false;
        TurnTowardTarget(true);
    }
}

Vector3 EnemyController::FlatDirectionToTarget() const {
    // A target 3 ahead and 4 up gives (0, 0.8, 0.6), then (0, 0, 0.6), so a simple walk covers
    // ground at 60% of runSpeed.
    Vector3 f = (target->position() - transform()->position()).normalized();
    f.y = 0.0f;  // not renormalised: a target above or below is approached more slowly
    return f;
}

Quaternion EnemyController::YawOnly(const Quaternion& current, const Quaternion& look) {
    const Vector3 keep = current.eulerAngles();
    // Pitch and roll stay with the body: a tank at (10, 30, 5) looking towards yaw 90 becomes (10,
    // 90, 5).
    return Quaternion::Euler(keep.x, look.eulerAngles().y, keep.z);
}

void EnemyController::TurnTowardTarget(bool smooth) {
    const Vector3 f = FlatDirectionToTarget();
    // A target straight above or below leaves no flat direction to look along, so the present
    // heading is kept.
    if (f.sqrMagnitude() < 1e-10f) return;
    Quaternion wanted = Quaternion::LookRotation(f);
    if (isTank) wanted = YawOnly(transform()->rotation(), wanted);
    transform()->SetRotation(smooth ? Quaternion::Slerp(transform()->rotation(), wanted, Time::deltaTime * turnRate)
                                    : wanted);
}

// Fallback walk without a nav mesh: a straight line towards the target with no path finding and no
// backing off. Inside stoppingDistance the unit faces the target at once instead of easing round.
void EnemyController::HandleSimpleMovement(float d) {
    if (d <= stoppingDistance) {
        StopLoopingSound();
        isMoving = false;
        TurnTowardTarget(false);
        return;
    }
    StartLoopingSound();
    // Called on every walking frame; the single sound coroutine in PlayRandomFrom is what spaces
    // the clips out.
    PlayMovingSounds();
    const Vector3 f = FlatDirectionToTarget();
    RaycastHit ground;
    // The ray starts above the unit's position, so ground level with its origin is still in front
    // of the ray.
    const bool onGround = Physics::Raycast(transform()->position() + Vector3::up * groundProbeLift, Vector3::down,
                                           ground, groundProbeLength, Physics::DefaultRaycastLayers);
    if (!onGround || isTank) {
        if (f.sqrMagnitude() >= 1e-10f) {
            const Quaternion look = Quaternion::LookRotation(f);
            transform()->SetRotation(isTank ? YawOnly(transform()->rotation(), look) : look);
        }
    } else {
        // A soldier leans with the slope he walks on.
        const Vector3 n = ground.normal;
        const float nn = n.sqrMagnitude();
        // Removes the part of f that points into the slope. With f (0, 0, 1) and a normal of (0,
        // 0.8, -0.6) the dot product is -0.6, giving (0, 0.48, 0.64), which points uphill. A
        // near-zero normal would divide by zero, so f is used as it is.
        const Vector3 along = nn < Mathf::Epsilon ? f : f - n * (Vector3::Dot(f, n) / nn);
        if (along.sqrMagnitude() >= 1e-10f) {
            const Quaternion look = Quaternion::LookRotation(along);
            transform()->SetRotation(Quaternion::Lerp(transform()->rotation(), look, Time::deltaTime * turnRate));
        }
    }
    // The step follows the flat f, not the slope direction, so this line leaves the height
    // unchanged.
    transform()->SetPosition(transform()->position() + f * runSpeed * Time::deltaTime);
    isMoving = true;
}

// The looping engine sound serves only a unit without both random sets.
void EnemyController::StartLoopingSound() {
    if (!movingSound || !audioSource || (!moveSounds.empty() && !shootSounds.empty())) return;
    // The source's clip doubles as the "already playing" mark; without this test the loop would
    // restart on each frame of walking.
    if (audioSource->clip == movingSound) return;
    audioSource->clip = movingSound;
    audioSource->loop = true;
    if (audioSource->isActiveAndEnabled()) audioSource->Play();
}

void EnemyController::StopLoopingSound() {
    if (!movingSound || !audioSource || (!moveSounds.empty() && !shootSounds.empty())) return;
    if (audioSource->clip != movingSound) return;
    // Clearing the clip also matters to WaitForSoundComplete, which waits for a source that is
    // silent and has no clip.
    audioSource->clip = nullptr;
    audioSource->loop = false;
    audioSource->Stop();
}

void EnemyController::HandleCombat() {
    if (weaponManager) weaponManager->allowedToFire = isInCombat;
}

void EnemyController::UpdateAnimations() {
    if (!animator) return;
    animator->SetBool(isMovingHash, isMoving);
    // Running means moving while out of combat range; a unit advancing within range has the moving
    // flag alone.
    animator->SetBool(isRunningHash, isMoving && !isInCombat);
    animator->SetBool(isInCombatHash, isInCombat);
    // Sight, ammunition, reload state and permission must agree, so the firing pose does not show
    // while the gun is unable to shoot.
    const bool firing = weaponManager && weaponManager->canSeeTarget && !weaponManager->isReloading &&
                        weaponManager->currentMagazine > 0 && weaponManager->allowedToFire && isInCombat;
    animator->SetBool(isFiringHash, firing);
}

void EnemyController::HandleGunTracking() {
    if (!isTank || !gunPos || !target) return;
    // The full direction is used, height included, so the gun can rise or dip while the hull turns
    // by yaw alone.
    const Vector3 direction = (target->position() - gunPos->position()).normalized();
    if (direction.sqrMagnitude() < 1e-10f) return;
    const Quaternion wanted = Quaternion::LookRotation(direction);
    gunPos->SetRotation(Quaternion::Slerp(gunPos->rotation(), wanted, rotationSpeed * 2.0f * Time::deltaTime));
}

void EnemyController::OnAnimatorIK(int /*layerIndex*/) {
    // Both grips are required; with one missing, neither hand is moved from its animated pose.
    if (!animator || !leftHandIk || !rightHandIk) return;
    animator->SetIKPositionWeight(AvatarIKGoal::LeftHand, 1.0f);
    animator->SetIKRotationWeight(AvatarIKGoal::LeftHand, 1.0f);
    animator->SetIKPosition(AvatarIKGoal::LeftHand, leftHandIk->position());
    animator->SetIKRotation(AvatarIKGoal::LeftHand, leftHandIk->rotation());
    animator->SetIKPositionWeight(AvatarIKGoal::RightHand, 1.0f);
    animator->SetIKRotationWeight(AvatarIKGoal::RightHand, 1.0f);
    animator->SetIKPosition(AvatarIKGoal::RightHand, rightHandIk->position());
    animator->SetIKRotation(AvatarIKGoal::RightHand, rightHandIk->rotation());
}

// ---- sounds ----

const AudioClipPtr& EnemyController::Pick(const std::vector<AudioClipPtr>& clips) const {
    // The list must not be empty; callers check first. The upper bound is exclusive, so three
    // clips give index 0, 1 or 2.
    return clips[static_cast<std::size_t>(Random::Range(0, static_cast<int>(clips.size())))];
}

Routine EnemyController::PlayMoveSoundAtStart() {
    // Whole-number range with an exclusive end: the wait is 1 or 2 seconds, which keeps units that
    // start together from sounding in unison.
    co_await GetWaitDelay::GetWait(static_cast<float>(Random::Range(1, 3)));
    if (moveSounds.empty()) co_return;
    const AudioClipPtr& clip = Pick(moveSounds);
    if (audioSource && clip) audioSource->PlayOneShot(clip);
}

void EnemyController::PlayRandomFrom(const std::vector<AudioClipPtr>& clips) {
    if (clips.empty()) return;
    const AudioClipPtr& clip = Pick(clips);
    // One sound routine at a time; a pick made meanwhile is dropped.
    if (!clip || soundCoroutine.IsRunning()) return;
    soundCoroutine = StartCoroutine("WaitForSoundComplete", WaitForSoundComplete(clip));
}

void EnemyController::PlayMovingSounds() { PlayRandomFrom(moveSounds); }

void EnemyController::PlayShootingSounds() {
    PlayRandomFrom(shootSounds);
    // Besides the sound, this re-aims the muzzle. A spread of 4 gives up to 4 degrees of yaw and 2
    // of pitch either way; the rotation is set outright, so errors do not add up from call to
    // call.
    if (aimSpread > 0.0f && weaponManager && weaponManager->muzzlePosition) {
        const float pitch = Random::Range(-aimSpread * 0.5f, aimSpread * 0.5f);
        const float yaw = Random::Range(-aimSpread, aimSpread);
        weaponManager->muzzlePosition->SetLocalRotation(Quaternion::Euler(pitch, yaw, 0.0f));
    }
}

// The clip is taken by value because the coroutine outlives the call that picked it.
Routine EnemyController::WaitForSoundComplete(AudioClipPtr clip) {
    if (audioSource && audioSource->isPlaying()) {
        Ref<AudioSource> source = audioSource;
        // A looping engine sound holds this wait until StopLoopingSound clears it. The lambda
        // keeps its own Ref, so a destroyed source ends the wait.
        co_await WaitUntil([source] { return !source || (!source->isPlaying() && !source->clip); });
    }
    co_await GetWaitDelay::GetWait(Random::Range(minSoundDelay, maxSoundDelay));
    if (audioSource) {
        audioSource->PlayOneShot(clip);
        audioSource->clip = nullptr;
    }
    // Empties the handle so that PlayRandomFrom accepts the next pick.
    soundCoroutine = Coroutine();
}

// ---- death ----

void EnemyController::OnDeath() {
    // Death can come from the health event or straight from a drum blast, which calls this once
    // per collider in range. The flag lets the first call through, so the kill is counted once.
    if (died) return;
    died = true;
    if (health) {
        // A direct kill has not passed through damage, so health is emptied here; isDead also
        // makes Update return early.
        health->isDead = true;
        health->currentHealth = 0.0f;
        health->UpdateUI();
    }
    if (animator) animator->SetTrigger(deathHash);
    if (navAgent && navAgent->gameObject()->activeSelf() && gameObject()->activeSelf()) navAgent->isStopped = true;
    if (weaponManager) {
        weaponManager->SetEnabled(false);
        weaponManager->allowedToFire = false;
    }
    if (rb && isTank) {
        // The wreck settles under physics: free, weighed from its shape, falling.
        rb->SetConstraints(RigidbodyConstraints::None);
        rb->ResetCenterOfMass();
        rb->SetUseGravity(true);
        rb->SetIsKinematic(false);
    }
    if (!deathSounds.empty() && audioSource) {
        const AudioClipPtr& clip = Pick(deathSounds);
        if (clip) audioSource->PlayOneShot(clip);
    }
    // The body stops blocking shots and movement while it waits to be removed.
    for (const Ref<Collider>& c : allColliders) {
        if (c) c->SetEnabled(false);
    }
    if (useMaterialBlackOnDeath) ChangeMeshRenderColors();
    if (Manager::Instance) Manager::Instance->HandleEnemyDeath();
    SetEnabled(false);
    // The object stays for removeAfterDeath seconds, leaving the death animation, sound and blast
    // time to show.
    Destroy(gameObject(), removeAfterDeath);
}

void EnemyController::ChangeMeshRenderColors() {
    if (blastParticleOnDeath) blastParticleOnDeath->Play();
    // A rider killed on board never started: it has no material lists to turn.
    if (originalMaterials.size() != renderers.size() || renderers.empty()) return;
    // Clones are made on the first call and blackened in place of the originals, since those may
    // be shared with units still alive. The size check above guarantees front() exists.
    if (runtimeClones.front().empty()) {
        for (std::size_t i = 0; i < renderers.size(); ++i) {
            runtimeClones[i].clear();
            for (const auto& original : originalMaterials[i])
                runtimeClones[i].push_back(std::make_shared<Material>(original ? *original : Material()));
        }
    }
    for (std::size_t i = 0; i < renderers.size(); ++i) {
        if (!renderers[i]) continue;
        GiveMaterials(*renderers[i], runtimeClones[i]);
        for (const auto& material : runtimeClones[i]) {
            for (const char* property : colourProperties) {
                // Shaders differ in the colour properties they have, so the names are tested
                // before black is set. The renderer already holds these same clones, so the change
                // shows without assigning them again.
                if (material->HasProperty(property)) material->SetColor(property, Color(0.0f, 0.0f, 0.0f, 1.0f));
            }
        }
    }
}

}  // namespace fc
