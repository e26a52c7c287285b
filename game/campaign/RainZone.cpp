#include "game/campaign/RainZone.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/campaign/GameManager.h"

namespace fc {

bool RainZone::IsTheTruck(const Collider& other) const {
    if (!Gm || !Gm->currentPlayer) return false;
    const Rigidbody* body = other.attachedRigidbody();
    return body && body->gameObject() == Gm->currentPlayer.get();
}

void RainZone::SetRain(bool on) {
    inside = on;
    if (Gm) Gm->CanShowRain = on;
    if (rainEffects) rainEffects->SetActive(on);
}

void RainZone::Start() {
    if (!inside && rainEffects) rainEffects->SetActive(false);
}

void RainZone::OnTriggerEnter(Collider& other) {
    if (IsTheTruck(other)) SetRain(true);
}

void RainZone::OnTriggerExit(Collider& other) {
    if (IsTheTruck(other) && inside) SetRain(false);
}

// A zone switched off with the truck in it (a level's scenery going) lets the rain stop.
void RainZone::OnDisable() {
    if (inside) SetRain(false);
}

}  // namespace fc
