#pragma once

namespace fc {

// The layers of the campaign's on-foot fights. Each side's shots pass its own
// people and every other shot, so a volley neither strikes a mate nor is
// knocked aside by the one beside it; sight rays ignore shots in flight.
struct FightLayers {
    static constexpr int Friendly = 24;      // the soldier and his friends
    static constexpr int Hostile = 25;       // the enemies
    static constexpr int FriendlyShot = 26;
    static constexpr int HostileShot = 27;

    // Names the layers (process-wide) and sets the current physics world's pairs.
    static void Setup();
    // What a sight line from `side` can be blocked by: everything but its own
    // side and the shots.
    static int SightMaskFor(int side);
};

}  // namespace fc
