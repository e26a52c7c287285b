/*
 * Runs the helicopter in a small simulated battle and checks its rotor spin, hover height,
 * distance keeping, sideways sweep, gunfire and crash. MakeHeli assembles the machine with rotor,
 * turret, two gun mounts and a bullet pool, lets the test adjust it while the activation batch is
 * open, and hands back raw pointers to its parts. A test then places the player, advances the
 * engine by seconds or frames, and reads positions, the volley counter or the crash flag. Order
 * matters: a baseline has to be read before the event it is compared with.
 */
#include "tests/game/battle/EnemyTestSupport.h"

#include "engine/math/Mathf.h"
#include "engine/render/MeshRenderer.h"
#include "game/battle/HelicopterController.h"
#include "game/battle/RotationAxis.h"

namespace fc::test {
namespace {

class HelicopterTest : public EnemyTest {
protected:
    struct Heli {
        HelicopterController* heli = nullptr;
        Health* health = nullptr;
        Rigidbody* body = nullptr;
        Transform* mainRotor = nullptr;
    };

    // With withBody false, h.body stays null and the helicopter has no Rigidbody. configure runs
    // last but still inside the batch, so it sees the finished wiring and can override settings
    // such as the rotor axis or the bullet speed before the batch closes.
    Heli MakeHeli(const Vector3& at, bool withBody, const std::function<void(Heli&)>& configure = {}) {
        ActivationBatch batch;
        Heli h;
        GameObject* go = GameObject::Create("Helicopter");
        go->SetTag("Enemy");
        go->SetLayer(BattleLayers::Enemy);
        go->transform()->SetPosition(at);
        go->AddComponent<BoxCollider>()->SetSize({2.0f, 2.0f, 5.0f});
        if (withBody) {
            h.body = go->AddComponent<Rigidbody>();
            // Gravity is off in flight, so the drop seen in the crash test has to come from the
            // death handling.
            h.body->SetUseGravity(false);
            h.body->SetMass(500.0f);
        }
        h.health = go->AddComponent<Health>();
        h.heli = go->AddComponent<HelicopterController>();
        h.mainRotor = GameObject::Create("MainRotor", go)->transform();
        h.heli->mainRotor = h.mainRotor;
        Transform* turret = GameObject::Create("Turret", go)->transform();
        turret->SetLocalPosition({0.0f, -1.2f, 2.0f});
        h.heli->guns.gunTurret = turret;
        // Two mounts, 1.5 m to either side, fix the volley size: one FireWeapons call is expected
        // to put 2 more bullets in the air.
        for (float x : {-1.5f, 1.5f}) {
            Transform* mount = GameObject::Create("Mount", go)->transform();
            mount->SetLocalPosition({x, -1.2f, 2.6f});
            h.heli->guns.weaponMountPoints.emplace_back(mount);
        }
        h.heli->guns.bulletPrefab = BulletPool(false);
        if (configure) configure(h);
        return h;
    }

    // Ignores height, so climbing or bobbing does not count as closing in or backing off.
    static float FlatDistance(const Vector3& a, const Vector3& b) {
        return Vector3::Distance({a.x, 0.0f, a.z}, {b.x, 0.0f, b.z});
    }
};

TEST(RotationAxisTest, AxesMapToTheirUnitVectorsAndAStrayValueToUp) {
    EXPECT_EQ(GetAxisVector(RotationAxis::X), Vector3(1, 0, 0));
    EXPECT_EQ(GetAxisVector(RotationAxis::Y), Vector3(0, 1, 0));
    EXPECT_EQ(GetAxisVector(RotationAxis::Z), Vector3(0, 0, 1));
    EXPECT_EQ(GetAxisVector(RotationAxis::NegativeX), Vector3(-1, 0, 0));
    EXPECT_EQ(GetAxisVector(RotationAxis::NegativeY), Vector3(0, -1, 0));
    EXPECT_EQ(GetAxisVector(RotationAxis::NegativeZ), Vector3(0, 0, -1));
    // 9 is none of the six axes above, so this call exercises the fallback.
    EXPECT_EQ(GetAxisVector(static_cast<RotationAxis>(9)), Vector3(0, 1, 0));
}

TEST_F(HelicopterTest, RotorsOnOpposedAxesSpinOppositeWays) {
    Player({0.0f, 0.0f, -60.0f});
    Heli up = MakeHeli({-20.0f, 10.0f, 0.0f}, false);
    Heli down = MakeHeli({20.0f, 10.0f, 0.0f}, false, [](Heli& h) { h.heli->mainRotorAxis = RotationAxis::NegativeY; });
    // Keep this run short. DeltaAngle gives a signed angle within half a turn, and at 500
    // degrees/s half a turn takes 0.36 s; past that the measured angle would wrap to the other
    // sign.
    Run(8 * dt);
    const float a = up.mainRotor->localEulerAngles().y;
    const float b = down.mainRotor->localEulerAngles().y;
    EXPECT_NEAR(Mathf::DeltaAngle(0.0f, a), 500.0f * 8 * dt, 0.5f) << "500 degrees/s";
    EXPECT_NEAR(Mathf::DeltaAngle(0.0f, a), -Mathf::DeltaAngle(0.0f, b), 0.01f);
}

// The hover height is a world height: the same whether the player stands on
// the ground or on a roof.
class HoverHeights : public HelicopterTest, public ::testing::WithParamInterface<float> {};

TEST_P(HoverHeights, HoldsAboutTenMetresAboveTheOrigin) {
    const float playerHeight = GetParam();
    Player({0.0f, playerHeight, 0.0f});
    Heli h = MakeHeli({0.0f, 2.0f, 22.0f}, true, [](Heli& heli) { heli.heli->enableFrontArc = false; });
    // Two seconds let it climb from 2 m into its band before the extremes are recorded; otherwise
    // the climb itself would set low.
    Run(2.0f);
    float low = 100.0f, high = -100.0f;
    for (int i = 0; i < 64 * 7; ++i) {  // more than one bob (2 pi s)
        engine.Frame(dt);
        const float y = h.heli->transform()->position().y;
        low = std::min(low, y);
        high = std::max(high, y);
    }
    // The bob reaches 0.5 m to either side of 10 m, with 0.05 m of slack, so the band is 9.45 to
    // 10.55. The last check asks for 0.8 of the full 1.0 m swing, which a helicopter hanging still
    // at 10 m would fail.
    EXPECT_GT(low, 10.0f - 0.5f - 0.05f);
    EXPECT_LT(high, 10.0f + 0.5f + 0.05f);
    EXPECT_GT(high - low, 0.8f) << "it bobs";
}

INSTANTIATE_TEST_SUITE_P(Helicopter, HoverHeights, ::testing::Values(0.0f, 5.0f));

TEST_F(HelicopterTest, ClosesInFromAfarAndBacksOffWhenTooNear) {
    Player(Vector3::zero);
    Heli far = MakeHeli({-40.0f, 10.0f, 0.0f}, true);
    Heli near = MakeHeli({12.0f, 10.0f, 0.0f}, true);
    Run(1.0f);
    EXPECT_LT(FlatDistance(far.heli->transform()->position(), Vector3::zero), 40.0f - 0.5f);
    EXPECT_GT(FlatDistance(near.heli->transform()->position(), Vector3::zero), 12.0f + 0.5f);
    // It starts out looking along +z, where nose.x is 0. The player lies toward +x, and a value
    // above 0.5 means it has yawed more than 30 degrees his way.
    const Vector3 nose = far.heli->transform()->forward();
    EXPECT_GT(nose.x, 0.5f) << "turns its nose toward the player";
}

TEST_F(HelicopterTest, TheSweepSwingsAlongThePlayersRightInFrontOfHim) {
    GameObject* player = Player({5.0f, 0.0f, 5.0f});
    player->transform()->SetRotation(Quaternion::Euler(0.0f, 90.0f, 0.0f));  // looks along +x
    Heli h = MakeHeli({20.0f, 10.0f, 5.0f}, false);
    Run(dt);
    float minZ = 100.0f, maxZ = -100.0f, minY = 100.0f, maxY = -100.0f;
    for (int step = 0; step < 400; ++step) {  // 8 s of 0.02 s steps, over a full swing
        // The sweep advances by the step passed in, with no engine frame in between. The player at
        // (5, 0, 5) looks along +x, so his right lies along the z axis: x stays at 5 + 15 while z
        // swings from -5 to 15 and y moves 3 m to either side of 10.
        const Vector3 p = h.heli->CalculateFrontArcPosition(10.0f, 0.02f);
        EXPECT_NEAR(p.x, 20.0f, 1e-3f) << "15 m ahead of the player";
        minZ = std::min(minZ, p.z);
        maxZ = std::max(maxZ, p.z);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    EXPECT_NEAR(minZ, 5.0f - 10.0f, 0.05f);
    EXPECT_NEAR(maxZ, 5.0f + 10.0f, 0.05f);
    EXPECT_NEAR(minY, 7.0f, 0.05f);
    EXPECT_NEAR(maxY, 13.0f, 0.05f);
}

TEST_F(HelicopterTest, FiveVolleysASecondUntilTheLineIsBlockedThenNoneWithinThreeTenths) {
    Player(Vector3::zero);
    Heli h = MakeHeli({0.0f, 10.0f, 22.0f}, true, [](Heli& heli) { heli.heli->enableFrontArc = false; });
    Run(1.0f);
    const int before = h.heli->volleysFired();
    Run(2.0f);
    const int inTwoSeconds = h.heli->volleysFired() - before;
    // At one volley per 0.2 s, two seconds hold 10. Nine is accepted too because the window need
    // not line up with the volleys.
    EXPECT_GE(inTwoSeconds, 9);
    EXPECT_LE(inTwoSeconds, 10);
    // A wall between turret and player.
    const Vector3 turret = h.heli->guns.gunTurret->position();
    // The player stands at the origin, so half the turret's position is the midpoint of the line
    // of fire.
    Target("Wall", turret * 0.5f, "Untagged", 0)->GetComponent<BoxCollider>()->SetSize({6.0f, 6.0f, 1.0f});
    float lastVolley = 0.0f;
    int seen = h.heli->volleysFired();
    for (float t = 0.0f; t < 1.5f; t += dt) {
        engine.Frame(dt);
        if (h.heli->volleysFired() != seen) {
            seen = h.heli->volleysFired();
            // t is the start of the frame, so a volley noticed after it is dated t + dt. The loop
            // goes on to 1.5 s, so fire that resumes after the 0.3 s limit would show up as a late
            // lastVolley.
            lastVolley = t + dt;
        }
    }
    EXPECT_LE(lastVolley, 0.3f + dt);
    EXPECT_FALSE(h.heli->guns.canSeeTarget);
}

TEST_F(HelicopterTest, EachVolleyFiresABulletFromEveryMountAndItsOwnVolleysDoNotBlindIt) {
    Player(Vector3::zero);
    Heli h = MakeHeli({0.0f, 10.0f, 22.0f}, true, [](Heli& heli) {
        heli.heli->enableFrontArc = false;
        heli.heli->guns.bulletSpeed = 5.0f;  // slow bullets linger on the line of fire
    });
    // At 5 m/s a bullet covers at most 15 m in these 3 s, while the helicopter starts about 24 m
    // from the player, so its early volleys are still in front of the turret.
    Run(3.0f);
    EXPECT_TRUE(h.heli->guns.canSeeTarget);
    EXPECT_GE(h.heli->volleysFired(), 12);
    const ObjectPool& pool = *h.heli->guns.bulletPrefab;
    // Bullets in use are those created minus those free, which holds whether the pool reuses a
    // bullet or makes a new one. No frame runs between the two readings, so nothing else changes
    // the count.
    const int flying = pool.createdCount() - pool.freeCount();
    h.heli->FireWeapons();
    EXPECT_EQ(pool.createdCount() - pool.freeCount(), flying + 2);
}

TEST_F(HelicopterTest, ShotDownItCountsOnceFallsSpinningAndBlowsUpThreeSecondsAfterItLands) {
    Manager* manager = OneWave(5);
    Ground(400.0f);
    Player(Vector3::zero);
    MeshRenderer* hull = nullptr;
    Heli h = MakeHeli({0.0f, 10.0f, 22.0f}, true, [&](Heli& heli) {
        heli.heli->enableFrontArc = false;
        hull = GameObject::Create("Hull", heli.heli->gameObject())->AddComponent<MeshRenderer>();
    });
    Run(2.0f);
    // The pose before the hit is the baseline for the fall, the backward drift and the spin
    // measured below.
    const Vector3 before = h.heli->transform()->position();
    const Vector3 back = -h.heli->transform()->forward();
    const float yaw = h.heli->transform()->eulerAngles().y;
    h.health->TakeDamage(500.0f);
    EXPECT_EQ(manager->currentKillsCount, 1) << "counted at death, not at the blast";
    // A second death call must not add a kill; the count is checked here and once more after the
    // wreck is gone.
    h.heli->OnDeath();
    EXPECT_EQ(manager->currentKillsCount, 1);
    const int volleys = h.heli->volleysFired();
    Run(0.5f);
    EXPECT_EQ(h.heli->volleysFired(), volleys) << "a wreck does not fire";
    const Vector3 moved = h.heli->transform()->position() - before;
    EXPECT_LT(moved.y, -0.5f);
    EXPECT_GT(Vector3::Dot(Vector3(moved.x, 0.0f, moved.z), back), 0.2f) << "backward";
    EXPECT_NEAR(Mathf::DeltaAngle(yaw, h.heli->transform()->eulerAngles().y), 45.0f, 4.0f) << "90 degrees/s";
    const float landed = RunUntil([&] { return h.heli->hasCrashed; }, 6.0f);
    ASSERT_TRUE(h.heli->hasCrashed) << "explodes on touching the ground";
    (void)landed;
    // A Ref turns false once its object is destroyed, so it can still be asked after the pointers
    // in h have gone stale. Removal has to fall between 2.9 and 3.1 s after the crash.
    Ref<GameObject> wreck = h.heli->gameObject();
    EXPECT_FALSE(hull->enabled()) << "the wreck is hidden";
    Run(2.9f);
    EXPECT_TRUE(wreck);
    Run(0.2f);
    EXPECT_FALSE(wreck);
    EXPECT_EQ(manager->currentKillsCount, 1);
}

TEST_F(HelicopterTest, BulletsOnTheFallingWreckDoNotSetItOff) {
    Player({0.0f, 0.0f, -40.0f});
    Heli h = MakeHeli({0.0f, 30.0f, 0.0f}, true);
    Run(dt);
    h.heli->OnDeath();
    auto pool = BulletPool(true);
    // The bullet starts 6 m from the helicopter's centre and covers that in 0.12 s at 50 m/s, well
    // within the 0.3 s run. This test builds no ground, so a crash here could not be blamed on
    // landing.
    GameObject* shot = pool->Spawn({0.0f, 30.0f, -6.0f}, Quaternion::identity);
    shot->GetComponent<Bullet>()->Initialize(Vector3::forward, 50.0f, 10.0f, nullptr);
    Run(0.3f);
    EXPECT_FALSE(h.heli->hasCrashed);
}

}  // namespace
}  // namespace fc::test
