#pragma once

namespace fc {

// The campaign's named layers. The tractor's hitch volumes ride on the truck's
// body, so every volume they touched would count as touched by the truck: on
// their own layer, which meets only the trailer's, the route's volumes (the
// toll, the parking points, the fail volumes) never see them.
struct CampaignLayers {
    static constexpr int HitchVolume = 16;
    static constexpr int Trailer = 17;

    // Names the layers (process-wide) and sets the current physics world's
    // pairs. The scene builder calls it before it builds the rig.
    static void Setup();
};

}  // namespace fc
