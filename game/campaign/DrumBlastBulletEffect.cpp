/*
 * The first bullet collision shows the blast at once and leaves the timed clean-up to a coroutine
 * on the same drum. Until that ends, the drum is only invisible, with its object still active. A
 * configured neighbour is driven from here too, by changing its particle, renderer and object
 * directly.
 */
#include "game/campaign/DrumBlastBulletEffect.h"

#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/GetWaitDelay.h"
#include "engine/physics/Collision.h"
#include "engine/render/MeshRenderer.h"
#include "game/campaign/GameManager.h"
#include "game/common/CameraShake.h"

namespace fc {
namespace {

void SetActive(const Ref<GameObject>& go, bool active) {
    if (go) go->SetActive(active);
}

}  // namespace

void DrumBlastBulletEffect::HideDrum(GameObject& drum) {
    if (auto* renderer = drum.GetComponent<MeshRenderer>()) renderer->SetEnabled(false);
}

void DrumBlastBulletEffect::OnCollisionEnter(const Collision& collision) {
    // The count works as a latch: once it is 1, later bullets can't start this drum's blast again.
    if (collisionCount != 0 || !collision.gameObject || !collision.gameObject->CompareTag("Bullet")) return;
    collisionCount = 1;
    SetActive(blastParticle, true);
    if (Gm && Gm->tpsCharacterThings.tpsCameraShake) Gm->tpsCharacterThings.tpsCameraShake->Shake();
    HideDrum(*gameObject());
    AudioSource::PlayClipAtPoint(AudioLibrary::Get("explosion"), transform()->position());
    StartCoroutine("Blast", Blast());
}

Routine DrumBlastBulletEffect::Blast() {
    // The branch is chosen once. If the neighbour goes during a wait, the longer timing still runs
    // and only the steps on it are skipped.
    DrumBlastBulletEffect* other = isNearToOther ? otherDrumBlastBulletEffect.get() : nullptr;
    if (other) {
        co_await GetWaitDelay::GetWait(neighbourDelay);
        // Fetched again after the wait, since the pointer taken before it may no longer be valid.
        if ((other = otherDrumBlastBulletEffect.get())) {
            SetActive(other->blastParticle, true);
            HideDrum(*other->gameObject());
        }
        co_await GetWaitDelay::GetWait(blastSeconds);
        co_await GetWaitDelay::GetWait(neighbourDelay);
        if ((other = otherDrumBlastBulletEffect.get())) {
            SetActive(other->blastParticle, false);
            other->gameObject()->SetActive(false);
        }
    } else {
        co_await GetWaitDelay::GetWait(blastSeconds);
    }
    SetActive(blastParticle, false);
    // Comes last because the coroutine was started on this component, and nothing is left to do
    // after it.
    gameObject()->SetActive(false);
}

}  // namespace fc
