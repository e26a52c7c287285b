/*
 * Shows the seated figures whenever the rider folder is off or unset, and disables their pose
 * components once after settleSeconds.
 */
#include "game/battle/SeatedRiders.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace fc {

void SeatedRiders::OnEnable() {
    // Enabling again restarts the count, so the settling time must pass in one stretch.
    sinceEnabled = 0.0f;
    Refresh();
}

void SeatedRiders::LateUpdate() {
    Refresh();
    if (settled) return;
    sinceEnabled += Time::deltaTime;
    if (sinceEnabled < settleSeconds) return;
    settled = true;
    for (const Ref<Behaviour>& pose : poses) {
        if (pose) pose->SetEnabled(false);
    }
}

void SeatedRiders::Refresh() {
    if (!seated) return;
    const bool aboard = !riderFolder || !riderFolder->activeSelf();
    if (seated->activeSelf() != aboard) seated->SetActive(aboard);
}

}  // namespace fc
