/*
 * Labels a crate with what it gives and hands that over when a bullet hits it. The label and the
 * grant test the flags in the same order, so they agree when both are set.
 */
#include "game/battle/AddItemsInWaves.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collision.h"
#include "engine/platform/Format.h"
#include "engine/ui/Text.h"
#include "game/battle/Bullet.h"
#include "game/battle/FirstPersonController.h"
#include "game/battle/Health.h"
#include "game/battle/MissileManager.h"

namespace fc {

void AddItemsInWaves::Start() {
    if (!text) return;
    if (addMissiles) text->SetText(Format("Missiles +{0}", missileQuantity));
    else if (addHealthKits) text->SetText(Format("Health Kit +{0}", healthKitQuantity));
    else text->SetText("");
}

void AddItemsInWaves::OnCollisionEnter(const Collision& collision) {
    GameObject* other = collision.gameObject;
    if (!other || !(other->CompareTag("Bullet") || other->GetComponent<Bullet>())) return;
    // Without a soldier to receive the supplies, the crate stays in place for a later hit.
    if (!fps || !fps->health) return;
    if (addMissiles) {
        if (fps->missileManager) fps->missileManager->AddMissiles(missileQuantity);
    } else if (addHealthKits) {
        fps->health->AddReviveKit(healthKitQuantity);
    }
    gameObject()->SetActive(false);
}

}  // namespace fc
