/*
 * Counts entries by the "Player" tag, read from the rigidbody's object or from the collider's own
 * when it has no body, and starts a countdown that each new entry resets and that hides the banner
 * when it ends.
 */
#include "content/testtrack/TestTrackRing.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace fc {

void TestTrackRing::OnTriggerEnter(Collider& other) {
    const Rigidbody* body = other.attachedRigidbody();
    const GameObject* go = body ? body->gameObject() : other.gameObject();
    if (!go->CompareTag("Player")) return;
    ++reached;
    shownLeft = showFor;
    if (GameObject* banner = reachedBanner.get()) banner->SetActive(true);
}

void TestTrackRing::Update() {
    if (shownLeft <= 0.0f) return;
    shownLeft -= Time::deltaTime;
    if (shownLeft <= 0.0f) {
        if (GameObject* banner = reachedBanner.get()) banner->SetActive(false);
    }
}

}  // namespace fc
