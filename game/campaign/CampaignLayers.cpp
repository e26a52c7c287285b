/*
 * Names two layers and lets HitchVolume collide with Trailer alone.
 */
#include "game/campaign/CampaignLayers.h"

#include "engine/core/Layers.h"
#include "engine/physics/Physics.h"

namespace fc {

void CampaignLayers::Setup() {
    LayerMask::SetLayerName(HitchVolume, "HitchVolume");
    LayerMask::SetLayerName(Trailer, "Trailer");
    for (int layer = 0; layer < LayerMask::layerCount; ++layer) {
        // True means ignore, so only layer 17 gets false and still collides.
        Physics::IgnoreLayerCollision(HitchVolume, layer, layer != Trailer);
    }
}

}  // namespace fc
