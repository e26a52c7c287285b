/*
 * Names the fight layers, switches off the collision pairs that shots should pass through, and
 * builds sight masks that leave out the same layers.
 */
#include "game/campaign/FightLayers.h"

#include "engine/core/Layers.h"
#include "engine/physics/Physics.h"

namespace fc {

void FightLayers::Setup() {
    LayerMask::SetLayerName(Friendly, "FightFriendly");
    LayerMask::SetLayerName(Hostile, "FightHostile");
    LayerMask::SetLayerName(FriendlyShot, "FriendlyShot");
    LayerMask::SetLayerName(HostileShot, "HostileShot");
    for (int shots : {FriendlyShot, HostileShot}) {
        Physics::IgnoreLayerCollision(shots, FriendlyShot);
        Physics::IgnoreLayerCollision(shots, HostileShot);
    }
    Physics::IgnoreLayerCollision(FriendlyShot, Friendly);
    Physics::IgnoreLayerCollision(HostileShot, Hostile);
}

int FightLayers::SightMaskFor(int side) {
    // For side 25 this clears bits 25, 26 and 27 but keeps 24, so the other side's people can
    // still be met by the ray.
    return ~((1 << side) | (1 << FriendlyShot) | (1 << HostileShot) | Physics::IgnoreRaycastLayer);
}

}  // namespace fc
