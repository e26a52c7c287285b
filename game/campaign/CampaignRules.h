#pragma once

namespace fc {

// The campaign's fixed numbers, by level number (0..4) where they differ.
// Kept apart from the controller so the tables read (and are tested) as
// tables.
struct CampaignRules {
    static constexpr int levelCount = 5;
    static constexpr int completeReward = 500;  // cash for a completed level
    static constexpr int failPenalty = 300;     // cash a failed level takes (once per run)
    static constexpr float releasedDrag = 0.01f;
    static constexpr float heldDrag = 50.0f;      // the truck held by a panel, pause or result
    static constexpr float parkedDrag = 100.0f;   // held at a parking point, in photo or on-foot mode
    static constexpr float groundGrey = 0.8773585f;

    // How the chase camera frames the truck.
    struct Framing {
        float distance;
        float height;
        float pitch;
    };
    static Framing ChaseFraming(int level);

    // What a speed button gives the truck: engine torque (N·m) and top speed (km/h).
    struct Speed {
        float torque;
        float topSpeed;
    };
    static constexpr int speedModeCount = 3;
    // Mode 0..2 of the speed buttons; `torqueRaised` is the climb of the last
    // stretch of level 4 ("TorqInc"), which turns mode 2 into the low gear.
    static Speed SpeedMode(int level, int mode, bool torqueRaised);

    // The sky's hour at the start of a level.
    static float StartHour(int level);

    // Levels played with the trailer (hitched on the way), and those with an
    // on-foot soldier.
    static bool HasTrailer(int level) { return level == 0 || level == 1; }
    static bool HasSoldier(int level) { return level >= 2 && level <= 4; }
    static bool InRange(int level) { return level >= 0 && level < levelCount; }

    // The on-foot fights (levels 2 and 4): the kills that end one, by level
    // and device tier (0 on a level without a fight), and the health a kill
    // gives the soldier.
    static int KillTarget(int level, int tier);
    static constexpr float killHealth = 120.0f;
};

}  // namespace fc
