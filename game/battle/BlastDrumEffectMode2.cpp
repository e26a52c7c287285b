/*
 * Counts weighted hits on a drum and, once past the threshold, runs its explosion. A collision
 * goes through RegisterHit to Blow, which shows the effects and kills nearby enemies at once, then
 * leaves the timed part to BlastRoutine. That coroutine may set off a neighbouring drum and
 * finally switches the objects off. The isBlasted flag, shared between the two drums, keeps either
 * from exploding twice.
 */
#include "game/battle/BlastDrumEffectMode2.h"

#include "engine/core/GameObject.h"
#include "engine/core/GetWaitDelay.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/battle/EnemyController.h"
#include "game/battle/FirstPersonController.h"
#include "game/common/CameraShake.h"

namespace fc {

BlastDrumEffectMode2::BlastDrumEffectMode2() {
    RegisterMethod("BlastNearbyEnemies", &BlastDrumEffectMode2::BlastNearbyEnemies);
}

void BlastDrumEffectMode2::OnCollisionEnter(const Collision& collision) {
    if (collision.gameObject) RegisterHit(*collision.gameObject);
}

// Three bullets bring the count to 3, which is not above the limit, so the fourth blows the drum;
// a single missile adds 5 and does it at once. Other tags leave the count alone.
void BlastDrumEffectMode2::RegisterHit(const GameObject& by) {
    if (by.CompareTag("Bullet")) {
        collisionCount += bulletHits;
    } else if (by.CompareTag("Missile")) {
        collisionCount += missileHits;
    } else {
        return;
    }
    // Only the hit that blows the drum goes on to remove it: a bullet that
    // merely dents it leaves it standing.
    if (collisionCount <= hitsToBlow || isBlasted) return;
    Blow();
}

void BlastDrumEffectMode2::Blow() {
    // Set before the effects and the chain, so a further hit stops in RegisterHit and a neighbour
    // linked back to this drum does not set it off again.
    isBlasted = true;
    if (blastParticle) blastParticle->SetActive(true);
    ShakeView();
    // Mesh and collider go at once, but the object stays active until BlastRoutine has finished
    // with it.
    if (auto* mesh = GetComponent<MeshRenderer>()) mesh->SetEnabled(false);
    if (auto* box = GetComponent<BoxCollider>()) box->SetEnabled(false);
    BlastNearbyEnemies();
    StartCoroutine("BlastRoutine", BlastRoutine());
}

void BlastDrumEffectMode2::ShakeView() {
    if (!fps || !fps->mainCamera) return;
    if (auto* shake = fps->mainCamera->gameObject()->GetComponent<CameraShake>()) shake->Shake();
}

Routine BlastDrumEffectMode2::BlastRoutine() {
    BlastDrumEffectMode2* other = otherDrumBlastBulletEffect.get();
    if (isNearToOther && other && !other->isBlasted && other->gameObject()->activeInHierarchy()) {
        co_await GetWaitDelay::GetWait(chainDelay);
        // Fetched again after the waits, because the neighbour may have been destroyed while this
        // coroutine was suspended and the old pointer would dangle.
        other = otherDrumBlastBulletEffect.get();
        if (other) other->ShowChainBlast();
        co_await GetWaitDelay::GetWait(blastSeconds);
        co_await GetWaitDelay::GetWait(chainDelay);
        other = otherDrumBlastBulletEffect.get();
        if (other) {
            // ShowChainBlast starts no routine of its own, so the neighbour is cleared away here.
            // With a chain both drums go after 0.3 + 1.5 + 0.3 = 2.1 seconds; a lone drum goes
            // after 1.5.
            if (other->blastParticle) other->blastParticle->SetActive(false);
            other->gameObject()->SetActive(false);
        }
    } else {
        co_await GetWaitDelay::GetWait(blastSeconds);
    }
    if (blastParticle) blastParticle->SetActive(false);
    gameObject()->SetActive(false);
}

// The neighbour only shows its blast and goes: no shake, no kills. It counts
// as blown, so later hits on what is left of it change nothing.
void BlastDrumEffectMode2::ShowChainBlast() {
    isBlasted = true;
    if (blastParticle) blastParticle->SetActive(true);
    if (auto* mesh = GetComponent<MeshRenderer>()) mesh->SetEnabled(false);
    if (auto* box = GetComponent<BoxCollider>()) box->SetEnabled(false);
}

void BlastDrumEffectMode2::BlastNearbyEnemies() {
    // Results land in the fixed 128-entry array, and entries from `found` onwards may be left from
    // an earlier query, so the loop stops there.
    const int found = Physics::OverlapSphereNonAlloc(transform()->position(), blastRadius, overlap, enemyLayer);
    for (int i = 0; i < found; ++i) {
        Collider* c = overlap[static_cast<std::size_t>(i)];
        auto* soldier = c->gameObject()->GetComponent<EnemyController>();
        // A collider on a child part has no EnemyController beside it; the rigidbody it belongs to
        // leads to the soldier's own object.
        if (!soldier && c->attachedRigidbody()) soldier = c->attachedRigidbody()->gameObject()->GetComponent<EnemyController>();
        // Each soldier reports one kill however many of its colliders lie in range.
        if (soldier) soldier->OnDeath();
    }
}

}  // namespace fc
