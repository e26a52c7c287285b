/*
 * Registers the battle's layer names, switches off collisions between chosen layer pairs, and
 * builds raycast masks from those names. The masks depend on the names being registered first: a
 * name that is not found removes nothing from the mask.
 */
#include "game/battle/BattleLayers.h"

#include "engine/core/Layers.h"
#include "engine/physics/Physics.h"

namespace fc {

void BattleLayers::Setup() {
    LayerMask::SetLayerName(Player, "Player");
    LayerMask::SetLayerName(Enemy, "Enemy");
    LayerMask::SetLayerName(PlayerBullet, "PlayerBullet");
    LayerMask::SetLayerName(EnemyBullet, "EnemyBullet");
    LayerMask::SetLayerName(MetalSurface, "MetalSurface");
    LayerMask::SetLayerName(WoodSurface, "WoodSurface");
    LayerMask::SetLayerName(ConcreteSurface, "ConcreteSurface");
    LayerMask::SetLayerName(Pickup, "Pickup");
    // Covers the bullet layers against themselves and each other, so shots crossing in flight do
    // not collide.
    for (int bullets : {PlayerBullet, EnemyBullet}) {
        Physics::IgnoreLayerCollision(bullets, PlayerBullet);
        Physics::IgnoreLayerCollision(bullets, EnemyBullet);
    }
    Physics::IgnoreLayerCollision(PlayerBullet, Player);
    Physics::IgnoreLayerCollision(EnemyBullet, Enemy);
}

int BattleLayers::WithoutBullets(int mask) {
    for (const char* name : {"PlayerBullet", "EnemyBullet"}) {
        const int layer = LayerMask::NameToLayer(name);
        // An unknown name gives a negative index, which must not be used as a shift. PlayerBullet
        // on layer 10 clears bit 0x400.
        if (layer >= 0) mask &= ~(1 << layer);
    }
    return mask;
}

int BattleLayers::SightMask() {
    // Starts from all 32 layers; with the three names on layers 9, 10 and 11, the bits 0xE00 are
    // cleared.
    int mask = ~0;
    for (const char* name : {"Enemy", "PlayerBullet", "EnemyBullet"}) {
        const int layer = LayerMask::NameToLayer(name);
        if (layer >= 0) mask &= ~(1 << layer);
    }
    return mask;
}

}  // namespace fc
