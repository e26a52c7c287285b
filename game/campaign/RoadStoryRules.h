#pragma once

namespace fc {

// The numbers of the road's story: the toll and the trailer hitch.
struct RoadStoryRules {
    static constexpr int tollPrice = 200;            // cash the toll takes when paid in cash
    static constexpr float tollPaySeconds = 2.5f;    // the barrier goes up, then the truck is let go
    static constexpr float hitchCutSeconds = 1.0f;   // from the truck at the hitch pose to the cutscene
    static constexpr float hitchHintSeconds = 2.0f;  // the "from the back" hint stays up this long
    // The rig after the hitch: the chase camera frames truck and trailer, and the engine pulls both.
    static constexpr float hitchedChaseDistance = 24.0f;
    static constexpr float hitchedChaseHeight = 5.5f;
    static constexpr float hitchedTorque = 620.0f;
};

}  // namespace fc
