/*
 * Keeps an object facing its current target, which starts as the level's ring and can be replaced
 * from outside.
 */
#include "game/campaign/LookAtExample.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "game/common/ObjectLists.h"
#include "game/shell/LevelSelection.h"

namespace fc {

Transform* LookAtExample::LevelRing() const {
    GameObject* ring = ObjectLists::At(allParkingRings, level);
    return ring ? ring->transform() : nullptr;
}

void LookAtExample::Start() {
    level = LevelSelection::LevelNo;
    currentTarget = LevelRing();
    if (!currentTarget) Log::Error("No active object found!");
}

void LookAtExample::Update() {
    if (!currentTarget) return;
    transform()->LookAt(currentTarget.get());
    // Level 4 is left out because the truck's ending routine retargets the arrow there, and this
    // fallback would undo that.
    if (level != 4 && !currentTarget->gameObject()->activeInHierarchy()) currentTarget = LevelRing();
}

}  // namespace fc
