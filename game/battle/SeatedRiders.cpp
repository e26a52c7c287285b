#include "game/battle/SeatedRiders.h"

#include "engine/core/GameObject.h"

namespace fc {

void SeatedRiders::Refresh() {
    if (!seated) return;
    const bool aboard = !riderFolder || !riderFolder->activeSelf();
    if (seated->activeSelf() != aboard) seated->SetActive(aboard);
}

}  // namespace fc
