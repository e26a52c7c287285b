#pragma once

namespace fc {

// The battle's named layers and which of them never touch. Bullets keep to
// their own layers so the physics does not deflect them off what they are
// meant to pass (a player's bullet off the soldier who fired it, an enemy's
// off another enemy); the game code still checks tags as well. The surface
// layers give cover without a surface tag its impact sound.
struct BattleLayers {
    static constexpr int Player = 8;
    static constexpr int Enemy = 9;
    static constexpr int PlayerBullet = 10;
    static constexpr int EnemyBullet = 11;
    static constexpr int MetalSurface = 12;
    static constexpr int WoodSurface = 13;
    static constexpr int ConcreteSurface = 14;
    static constexpr int Pickup = 15;

    // Names the layers (process-wide) and sets the current physics world's
    // pairs. Scene builders and tests call it before they build.
    static void Setup();

    // What an enemy's line of fire can be blocked by: every layer but the
    // enemies' own and the bullets in flight (a volley would otherwise hide
    // the player from the next check). Layers are found by name, so it also
    // serves a scene that named only some of them.
    static int SightMask();
    // `mask` without the bullets' layers (found by name): a shot in flight
    // hides nothing.
    static int WithoutBullets(int mask);
};

}  // namespace fc
