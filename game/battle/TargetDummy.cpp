/*
 * Takes a target through rising, standing with its gun following the player, and toppling once
 * killed. Awake ties it to Health: damage rescales the bar and death leads to OnDeath. Update
 * picks the phase from killReported and riseElapsed, and Tilt poses the pivot, with 0 upright and
 * 1 fully fallen. Nothing here clears killReported, so a killed target does not rise or aim again.
 */
#include "game/battle/TargetDummy.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Random.h"
#include "game/battle/Health.h"
#include "game/battle/Manager.h"

namespace fc {

TargetDummy::TargetDummy() { RegisterMethod("OnDeath", &TargetDummy::OnDeath); }

void TargetDummy::Awake() {
    if (!health) health = GetComponent<Health>();
    if (!health) return;
    // The listeners hold a Ref instead of a bare this, so they can check that the dummy still
    // exists when Health calls them.
    Ref<TargetDummy> self = this;
    health->onDeath.AddListener([self] {
        if (self) self->OnDeath();
    });
    health->onDamage.AddListener([self] {
        if (!self || !self->healthBarFill || !self->health) return;
        const Health& h = *self->health;
        // The zero check avoids a division by zero; 30 of 120 health scales the bar to 0.25.
        const float left = h.maxHealth > 0.0f ? Mathf::Clamp01(h.currentHealth / h.maxHealth) : 0.0f;
        Vector3 scale = self->healthBarFill->localScale();
        scale.x = left;
        self->healthBarFill->SetLocalScale(scale);
    });
}

void TargetDummy::OnEnable() {
    if (killReported) return;
    // Without popUp the rise counts as finished at once, so Aim treats the target as standing from
    // its first update.
    riseElapsed = popUp ? 0.0f : riseSeconds;
    if (popUp) Tilt(1.0f);
}

void TargetDummy::Tilt(float fraction) {
    if (fallPivot) fallPivot->SetLocalEulerAngles({fallenAngle * Mathf::Clamp01(fraction), 0.0f, 0.0f});
}

void TargetDummy::Update() {
    if (killReported) {
        if (fallElapsed < fallSeconds) {
            fallElapsed += Time::deltaTime;
            const float t = Mathf::Clamp01(fallElapsed / fallSeconds);
            // Halfway through fallSeconds the target has gone only a quarter of the way.
            Tilt(t * t);  // gathers speed as it goes over
        }
        return;
    }
    if (riseElapsed < riseSeconds) {
        riseElapsed += Time::deltaTime;
        Tilt(1.0f - Mathf::Clamp01(riseElapsed / riseSeconds));
    }
    Aim();
}

void TargetDummy::Aim() {
    if (!gun) return;
    if (!target) {
        // The search repeats each frame until a player turns up, then the result is kept.
        if (GameObject* player = GameObject::FindWithTag("Player")) target = player->transform();
    }
    const bool standing = riseElapsed >= riseSeconds;
    if (!target || !gunPivot) {
        gun->allowedToFire = false;
        return;
    }
    const Vector3 aimPoint = target->position() + Vector3::up * gun->aimPos;
    const Vector3 toTarget = aimPoint - gunPivot->position();
    gun->allowedToFire = standing && toTarget.magnitude() <= gun->maxShootingDistance;
    if (toTarget.magnitude() < 0.001f) return;
    // Multiplied on the right, the offsets turn the gun relative to its own line of sight,
    // whichever way it faces.
    const Quaternion look = Quaternion::LookRotation(toTarget) * Quaternion::Euler(aimPitchOffset, aimYawOffset, 0.0f);
    gunPivot->SetRotation(Quaternion::Slerp(gunPivot->rotation(), look, turnSpeed * Time::deltaTime));
}

// The error drawn here stays in force until the next call, and Aim adds it to every look in
// between.
void TargetDummy::PlayShootingSounds() {
    // Each burst is aimed a little off, as a gunner's would be.
    aimYawOffset = Random::Range(-aimError, aimError);
    aimPitchOffset = Random::Range(-aimError * 0.5f, aimError * 0.5f);
    if (voice && alertSound && voice->isActiveAndEnabled()) voice->PlayOneShot(alertSound, 0.6f);
}

void TargetDummy::OnDeath() {
    // A repeated call must stop here, or the Manager would be told of the same death twice.
    if (killReported) return;
    killReported = true;
    fallElapsed = 0.0f;
    if (gun) {
        gun->allowedToFire = false;
        gun->SetEnabled(false);
    }
    for (const Ref<Collider>& c : colliders) {
        if (c) c->SetEnabled(false);
    }
    if (healthBarFill) healthBarFill->gameObject()->SetActive(false);
    if (voice && deathSound && voice->isActiveAndEnabled()) voice->PlayOneShot(deathSound);
    if (Manager::Instance) Manager::Instance->HandleEnemyDeath();
}

}  // namespace fc
