/*
 * Drives the soldier's crosshair through simulated frames: its spread while firing, the ray that
 * looks for shootable targets, and the auto fire that pulls the gun's trigger when that ray finds
 * one. Most ray tests build on Armed, which ties soldier, gun and crosshair together with the
 * gun's muzzle as the ray's origin. The last tests cover water instead, checking that waves and
 * scrolling change only the object's own mesh or material.
 */
#include "tests/game/battle/BattleTestSupport.h"

#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "game/battle/Scrollwater.h"
#include "game/battle/WaterWaves.h"

namespace fc::test {
namespace {

class CrosshairTest : public BattleTest {
protected:
    static Image* Piece(const std::string& name, const Vector3& at) {
        Image* image = GameObject::Create<RectTransform>(name)->AddComponent<Image>();
        image->transform()->SetLocalPosition(at);
        return image;
    }
    // A soldier holding a gun at the origin, aiming along +z, with the crosshair's indicator.
    Soldier Armed(GunRig& rig) {
        // The gun can only be built inside the callback, because it needs the soldier's
        // controller; the caller gets it back through the rig reference.
        return MakeSoldier([&](Soldier& s) {
            rig = PlayerGun(s.fps);
            s.fps->weaponManagers = {rig.gun};
            s.crosshair->rayOriginTransform = rig.muzzle;
            s.crosshair->ShootableTargetIndicator = GameObject::Create("Indicator");
            // As the scene sets it: bullets in flight do not hide a target.
            s.crosshair->DetectionLayerMask = ~((1 << BattleLayers::PlayerBullet) | (1 << BattleLayers::EnemyBullet));
        });
    }
};

TEST_F(CrosshairTest, OnePieceScalesWithTheSpread) {
    Soldier s = MakeSoldier([](Soldier& m) { m.crosshair->CrosshairImages = {Piece("Cross", Vector3::zero)}; });
    Run(dt);
    s.crosshair->isFiring = true;
    // Three seconds is long enough for the spread to settle, so the scale can be compared closely
    // with its final value of 6.
    Run(3.0f);
    EXPECT_NEAR(s.crosshair->CrosshairImages[0]->transform()->localScale().x, 6.0f, 1e-3f);
}

TEST_F(CrosshairTest, PiecesMoveOutwardAndComeBackAtTheReturnRate) {
    Soldier s = MakeSoldier([](Soldier& m) {
        // Each piece moves away from the centre along its own offset: full spread adds 50, taking
        // the top from y = 20 to 70 and the left from x = -20 to -70.
        m.crosshair->CrosshairImages = {Piece("Top", {0, 20, 0}), Piece("Bottom", {0, -20, 0}),
                                        Piece("Left", {-20, 0, 0}), Piece("Right", {20, 0, 0})};
    });
    Run(dt);
    s.crosshair->isFiring = true;
    Run(3.0f);
    EXPECT_NEAR(s.crosshair->CrosshairImages[0]->transform()->localPosition().y, 70.0f, 1e-2f);
    EXPECT_NEAR(s.crosshair->CrosshairImages[2]->transform()->localPosition().x, -70.0f, 1e-2f);
    s.crosshair->isFiring = false;
    const float before = s.crosshair->currentExpansion;
    // A single frame of known length exposes the return rate: at 8 per second, 1/60 s keeps 1 -
    // 8/60, about 0.867 of the spread. Comparing a ratio makes the starting size irrelevant.
    engine.Frame(1.0f / 60.0f);
    EXPECT_NEAR(s.crosshair->currentExpansion / before, 1.0f - 8.0f / 60.0f, 1e-4f) << "about 87 % kept";
    Run(3.0f);
    EXPECT_NEAR(s.crosshair->CrosshairImages[3]->transform()->localPosition().x, 20.0f, 1e-2f);
}

TEST_F(CrosshairTest, TheIndicatorShowsForShootableTagsAndAWallHidesWhatIsBehind) {
    GunRig rig;
    Soldier s = Armed(rig);
    GameObject* enemy = Target("Enemy", {0.0f, 0.0f, 20.0f}, "Enemy", BattleLayers::Enemy);
    Run(2 * dt);
    EXPECT_TRUE(s.crosshair->ShootableTargetIndicator->activeSelf());
    // Only the tag changes here; layer and position stay, so the indicator must accept this tag as
    // well.
    enemy->SetTag("Destructible");
    Run(dt);
    EXPECT_TRUE(s.crosshair->ShootableTargetIndicator->activeSelf());
    // The wall is untagged and stands at z = 10, in front of the target at 20, so the ray meets it
    // first.
    Target("Wall", {0.0f, 0.0f, 10.0f});
    Run(2 * dt);
    EXPECT_FALSE(s.crosshair->ShootableTargetIndicator->activeSelf());
}

TEST_F(CrosshairTest, RayOffsetsTurnTheRayAboutTheOrigin) {
    GunRig rig;
    Soldier s = Armed(rig);
    Run(dt);
    // The first offset turns the ray sideways, +90 taking +z to +x; the second tilts it, -90
    // taking +z to +y. A frame runs after each change before the ray is read.
    s.crosshair->SetRayOffsets(90.0f, 0.0f);
    Run(dt);
    EXPECT_LT(Vector3::Angle(s.crosshair->GetCurrentRay().direction, Vector3::right), 1e-3f);
    s.crosshair->SetRayOffsets(0.0f, -90.0f);
    Run(dt);
    EXPECT_LT(Vector3::Angle(s.crosshair->GetCurrentRay().direction, Vector3::up), 1e-3f);
    s.crosshair->ResetRayOffsets();
    EXPECT_EQ(s.crosshair->GetRayOffsets(), Vector2::zero);
}

TEST_F(CrosshairTest, AutoFireShootsWhileATargetIsInLineAndReleasesWhenTurnedOff) {
    GunRig rig;
    Soldier s = Armed(rig);
    GameObject* enemy = Target("Enemy", {0.0f, 0.0f, 20.0f}, "Enemy", BattleLayers::Enemy, 1000.0f);
    Run(dt);
    s.fps->ToogleAutoFire();
    Run(0.5f);
    EXPECT_TRUE(rig.gun->isFiring);
    EXPECT_FALSE(s.crosshair->isFiring) << "auto fire does not spread the crosshair";
    EXPECT_LT(enemy->GetComponent<Health>()->currentHealth, 1000.0f);
    // The box is 2 wide, so at x = 10 it spans 9 to 11 and the ray along x = 0 misses it.
    enemy->transform()->SetPosition({10.0f, 0.0f, 20.0f});
    Run(2 * dt);
    EXPECT_FALSE(rig.gun->isFiring) << "turned away: the trigger is let go";
    enemy->transform()->SetPosition({0.0f, 0.0f, 20.0f});
    Run(2 * dt);
    EXPECT_TRUE(rig.gun->isFiring);
    s.fps->ToogleAutoFire();
    // No frame runs between the toggle and this check, so the trigger must be released inside the
    // toggle itself.
    EXPECT_FALSE(rig.gun->isFiring) << "switching auto fire off lets its trigger go";
    // The magazine count shows whether shots are still leaving the gun, whatever bullets already
    // in flight go on to do.
    const int magazine = rig.gun->currentMagazine;
    Run(0.5f);
    EXPECT_EQ(rig.gun->currentMagazine, magazine);
}

TEST_F(CrosshairTest, SwitchingAutoFireOffKeepsAHeldFireButton) {
    GunRig rig;
    Soldier s = Armed(rig);
    Run(dt);
    s.fps->ToogleAutoFire();
    s.fps->StartFiring();
    // Auto fire and the button share one trigger, so switching auto fire off must release it only
    // when the button is not held. The crosshair stays spread too, since the button, unlike auto
    // fire, spreads it.
    s.fps->ToogleAutoFire();
    EXPECT_TRUE(rig.gun->isFiring);
    EXPECT_TRUE(s.crosshair->isFiring);
}

// ---- water ----

TEST_F(CrosshairTest, WaterWavesMoveTheInsideAndNeverTheBorder) {
    GameObject* water = CreatePrimitive(SceneManager::GetActiveScene(), PrimitiveType::Plane, "Water");
    auto* waves = water->AddComponent<WaterWaves>();
    auto* filter = water->GetComponent<MeshFilter>();
    // A copy by value, taken before any frame runs, keeps the rest heights fixed while the waves
    // rewrite the mesh.
    const std::vector<Vector3> rest = filter->sharedMesh->vertices();
    Run(0.5f);
    const Mesh* mesh = filter->mesh();
    // The plane is a grid of 11 by 11 vertices, and the loop below relies on that count.
    ASSERT_EQ(mesh->vertexCount(), 121);
    bool insideMoved = false;
    for (std::size_t a = 0; a < 121; ++a) {
        const Vector3 now = mesh->vertices()[a];
        EXPECT_FLOAT_EQ(now.x, rest[a].x);
        EXPECT_FLOAT_EQ(now.z, rest[a].z);
        if (WaterWaves::IsBorderVertex(static_cast<int>(a))) {
            EXPECT_FLOAT_EQ(now.y, rest[a].y) << "border vertex " << a;
        } else {
            // Only this frame's lift: the last one was taken back.
            EXPECT_NEAR(now.y, rest[a].y + waves->lastDy[a].y, 1e-5f) << "vertex " << a;
            EXPECT_LE(std::fabs(waves->lastDy[a].y), waves->wavesHeight + 1e-5f);
            // At least one inner vertex must have moved by more than 0.001; without this a flat,
            // still surface would pass every check in the loop.
            insideMoved = insideMoved || std::fabs(now.y - rest[a].y) > 1e-3f;
        }
    }
    EXPECT_TRUE(insideMoved);
    // Made after the waves have run for half a second, so a change to the shared plane mesh would
    // show up here. Vertex 60 is the middle of the 121, well away from the border that never
    // moves.
    GameObject* dry = CreatePrimitive(SceneManager::GetActiveScene(), PrimitiveType::Plane, "Dry");
    EXPECT_EQ(dry->GetComponent<MeshFilter>()->sharedMesh->vertices()[60].y, rest[60].y)
        << "the water moves its own copy, not every plane";
}

TEST_F(CrosshairTest, ScrollingWaterMovesItsOwnMaterialOnly) {
    GameObject* a = CreatePrimitive(SceneManager::GetActiveScene(), PrimitiveType::Plane, "River");
    GameObject* b = CreatePrimitive(SceneManager::GetActiveScene(), PrimitiveType::Plane, "Pond");
    a->AddComponent<Scrollwater>()->scrollSpeed = 0.5f;
    Run(1.0f);
    Material* own = a->GetComponent<MeshRenderer>()->sharedMaterial.get();
    // The offset is elapsed time times speed, about 0.5 after one second. A frame of 1/64 s is
    // worth 0.008, so the tolerance of 0.02 allows a lag of two frames.
    EXPECT_NEAR(own->GetTextureOffset("_MainTex").x, Time::time * 0.5f, 0.02f);
    // If the two planes still shared one material, scrolling the river would move the pond as
    // well.
    EXPECT_NE(a->GetComponent<MeshRenderer>()->sharedMaterial, b->GetComponent<MeshRenderer>()->sharedMaterial);
}

}  // namespace
}  // namespace fc::test
