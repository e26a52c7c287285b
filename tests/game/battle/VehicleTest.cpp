/*
 * Drives an armed truck along a short waypoint route and checks its movement, riders, guns, wait,
 * return and death. Route lays the road and MakeVehicle builds a truck with its turret, sounds and
 * riders inside one activation batch. A test then advances time with Run or RunUntil and reads the
 * result off the returned handles. Death is triggered by calling OnDeath directly, and kills are
 * read from the manager that OneWave makes, which has to exist before the deaths it is to count.
 */
#include "tests/game/battle/EnemyTestSupport.h"

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/battle/GameVehicleManager.h"
#include "game/battle/HelicopterController.h"

namespace fc::test {
namespace {

class VehicleTest : public EnemyTest {
protected:
    // Handles into one built truck, so a test can reach its parts without searching the scene.
    // They are plain pointers or copies of them and own nothing.
    struct Vehicle {
        GameVehicleManager* vehicle = nullptr;
        Health* health = nullptr;
        GameObject* riders = nullptr;
        // One entry per rider, in creation order; their objects sit under `riders`, so hiding that
        // folder hides them all.
        std::vector<Unit> aboard;
        AudioSource* engineSound = nullptr;
        AudioSource* effects = nullptr;
        MeshRenderer* body = nullptr;
        GameObject* go() const { return vehicle->gameObject(); }
    };

    // Waypoints A (0, 0, 0), B (0, 0, 16), C (16, 0, 16), facing along the road.
    std::vector<Ref<Transform>> Route(int points = 3) {
        // Each leg is 16 m, so the whole road is 32 m, or 4 s at 8 m/s. The arrival and return
        // times in the tests rest on these numbers. The two tables hold three entries, so `points`
        // must not exceed 3.
        const Vector3 at[] = {{0, 0, 0}, {0, 0, 16}, {16, 0, 16}};
        // Yaw 0 faces +z, from A to B; yaw 90 faces +x, from B to C.
        const float yaw[] = {0.0f, 90.0f, 90.0f};
        std::vector<Ref<Transform>> route;
        for (int i = 0; i < points; ++i) {
            Transform* w = GameObject::Create("Waypoint" + std::to_string(i))->transform();
            w->SetPosition(at[i]);
            w->SetRotation(Quaternion::Euler(0.0f, yaw[i], 0.0f));
            route.emplace_back(w);
        }
        return route;
    }

    Vehicle MakeVehicle(std::vector<Ref<Transform>> route, int riders,
                        const std::function<void(Vehicle&)>& configure = {}) {
        // Holds back the wake-up until the function returns, so the route, the guns and whatever
        // `configure` changes are in place before the truck starts.
        ActivationBatch batch;
        Vehicle v;
        // The truck and its riders are siblings under this folder, so either can be switched off
        // without the other, and the folder can outlast the truck while a soldier is still active
        // in it.
        GameObject* folder = GameObject::Create("VehicleFolder");
        GameObject* go = GameObject::Create("Truck", folder);
        go->SetTag("Enemy");
        go->SetLayer(BattleLayers::Enemy);
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize({2.5f, 2.0f, 5.0f});
        v.health = go->AddComponent<Health>();
        v.health->maxHealth = 200.0f;
        v.vehicle = go->AddComponent<GameVehicleManager>();
        v.vehicle->waypoints = std::move(route);
        v.vehicle->colliders = {box};
        v.vehicle->mainFolder = folder;
        // This field is a bit mask, while SetLayer above takes the plain layer index, hence the
        // shift.
        v.vehicle->enemyLayer = 1 << BattleLayers::Enemy;
        v.vehicle->guns.bulletPrefab = BulletPool(false);
        Transform* turret = GameObject::Create("Turret", go)->transform();
        turret->SetLocalPosition({0.0f, 1.6f, 0.0f});
        v.vehicle->guns.gunTurret = turret;
        Transform* mount = GameObject::Create("Mount", turret->gameObject())->transform();
        mount->SetLocalPosition({0.0f, 0.0f, 1.0f});
        v.vehicle->guns.weaponMountPoints = {mount};
        v.engineSound = go->AddComponent<AudioSource>();
        v.engineSound->playOnAwake = false;
        v.effects = GameObject::Create("Effects", go)->AddComponent<AudioSource>();
        v.effects->playOnAwake = false;
        v.vehicle->vehicleAudioSource = v.engineSound;
        v.vehicle->effectsAudioSource = v.effects;
        v.vehicle->movingSound = Clip("engine", 2.0f);
        v.vehicle->stopSound = Clip("brakes", 0.5f);
        v.body = GameObject::Create("Body", go)->AddComponent<MeshRenderer>();
        // A new material for each truck, so blackening one wreck cannot colour another test's
        // vehicle.
        v.body->sharedMaterial = std::make_shared<Material>(ShaderKind::Lit, Color(0.4f, 0.45f, 0.3f, 1.0f));
        v.vehicle->vehicleRenderer = v.body;
        v.riders = GameObject::Create("Riders", folder);
        v.vehicle->enemyFolder = v.riders;
        // Riders are placed in world space 2 m short of B, at x = -2 and x = 2 for a pair.
        for (int i = 0; i < riders; ++i)
            v.aboard.push_back(MakeUnit({-2.0f + 4.0f * static_cast<float>(i), 0.0f, 14.0f}, false, {}, v.riders));
        // Runs last, so it can override any of the defaults above while the truck is still asleep.
        if (configure) configure(v);
        return v;
    }
};

TEST_F(VehicleTest, DrivesAToBToCDropsItsRidersWaitsAndDrivesBackToVanishWithoutAKill) {
    Manager* manager = OneWave(10);
    Player({40.0f, 0.0f, 16.0f});  // in sight and in range at C: a returning vehicle still never fires
    Vehicle v = MakeVehicle(Route(), 2, [](Vehicle& vh) { vh.vehicle->returnBack = true; });
    Run(dt);
    EXPECT_EQ(v.go()->transform()->position(), Vector3::zero) << "starts at A";
    EXPECT_FALSE(v.riders->activeSelf()) << "riders hidden on the way";
    EXPECT_TRUE(v.engineSound->isPlaying());
    Run(1.0f);
    EXPECT_NEAR(v.go()->transform()->position().z, 8.0f, 0.3f) << "8 m/s toward B";
    // RunUntil returns just the time it ran itself, so the second already driven is added back.
    // The single opening frame is left out and falls within the tolerance.
    const float arrival = 1.0f + RunUntil([&] { return v.vehicle->arrived(); }, 5.0f);
    EXPECT_NEAR(arrival, 4.0f, 0.1f) << "32 m at 8 m/s";
    EXPECT_LT(Vector3::Distance(v.go()->transform()->position(), {16.0f, 0.0f, 16.0f}), 0.11f);
    EXPECT_TRUE(v.riders->activeSelf()) << "the riders get out";
    EXPECT_TRUE(v.effects->isPlaying()) << "the stop sound";
    EXPECT_FALSE(v.engineSound->isPlaying());
    Run(1.9f);
    EXPECT_FALSE(v.vehicle->isMoving) << "waits 2 s";
    // 1.9 s and 0.2 s bracket the 2 s wait: still standing at the first check, already returning
    // at the second.
    Run(0.2f);
    EXPECT_TRUE(v.vehicle->isReturning);
    EXPECT_TRUE(v.engineSound->isPlaying());
    // About 0.1 s of the drive home has passed by now, which the 0.15 tolerance allows for. If the
    // truck stayed active, RunUntil would give up near 6 s and the check below would fail.
    const float back = RunUntil([&] { return !v.go()->activeSelf(); }, 6.0f);
    EXPECT_NEAR(back, 4.0f, 0.15f) << "C to B to A";
    EXPECT_TRUE(v.vehicle->returnedToStart());
    EXPECT_LT(v.go()->transform()->position().magnitude(), 0.11f) << "vanishes at A";
    EXPECT_EQ(manager->currentKillsCount, 0);
    EXPECT_EQ(v.vehicle->volleysFired(), 0);
}

TEST_F(VehicleTest, AReturningRouteOfOnePointVanishesAfterItsWait) {
    Player({40.0f, 0.0f, 16.0f});
    std::vector<Ref<Transform>> one = Route(1);
    Vehicle v = MakeVehicle(one, 0, [](Vehicle& vh) { vh.vehicle->returnBack = true; });
    Run(0.5f);
    EXPECT_TRUE(v.vehicle->arrived());
    // 2.5 s in all, past the 2 s wait, with no road to drive in either direction.
    Run(2.0f);
    EXPECT_FALSE(v.go()->activeSelf());
    EXPECT_TRUE(v.vehicle->returnedToStart());
}

TEST_F(VehicleTest, AFightingVehicleFiresFiveVolleysASecondOnlyOnceItStands) {
    // C is also 16 m from the player, so distance alone cannot explain silence at A and fire at C.
    GameObject* player = Player({16.0f, 0.0f, 0.0f});  // 16 m from A, in range while it drives
    Vehicle v = MakeVehicle(Route(), 0);
    Run(3.0f);
    EXPECT_FALSE(v.vehicle->arrived());
    EXPECT_EQ(v.vehicle->volleysFired(), 0) << "nothing while it drives";
    RunUntil([&] { return v.vehicle->arrived(); }, 2.0f);
    Run(1.0f);  // the first sight check and the turret turning
    // Counting from here leaves out the volleys fired while the turret was settling. Two seconds
    // at five a second give 10, or 9 when the window's edge cuts one off.
    const int before = v.vehicle->volleysFired();
    Run(2.0f);
    const int volleys = v.vehicle->volleysFired() - before;
    EXPECT_GE(volleys, 9);
    EXPECT_LE(volleys, 10);
    const Vector3 aim = (player->transform()->position() - v.vehicle->guns.gunTurret->position()).normalized();
    // Both vectors have unit length, so 0.99 means within about 8 degrees.
    EXPECT_GT(Vector3::Dot(v.vehicle->guns.gunTurret->forward(), aim), 0.99f) << "the turret tracks the player";
}

TEST_F(VehicleTest, DestroyedOnTheWayItCountsItselfAndEveryRiderOnBoard) {
    Manager* manager = OneWave(10);
    Player({40.0f, 0.0f, 40.0f});
    Vehicle v = MakeVehicle(Route(), 2);
    Run(1.0f);
    // More than the 200 health MakeVehicle gives, so the hit is lethal.
    v.health->TakeDamage(500.0f);
    v.vehicle->OnDeath();
    EXPECT_EQ(manager->currentKillsCount, 3) << "1 + 2 riders";
    for (const Unit& rider : v.aboard) EXPECT_TRUE(rider.health->isDead);
    EXPECT_FALSE(v.riders->activeSelf()) << "they die on board";
    const Vector3 wreck = v.go()->transform()->position();
    Run(1.0f);
    EXPECT_EQ(v.go()->transform()->position(), wreck) << "a wreck does not drive on";
    EXPECT_EQ(v.body->sharedMaterial->color, Color(0.0f, 0.0f, 0.0f, 1.0f)) << "turned black";
    // Together with the second above this makes 5.1 s since death, just past the switch-off.
    Run(4.1f);
    EXPECT_FALSE(v.go()->activeSelf()) << "switched off 5 s after death";
    EXPECT_FALSE(v.vehicle->mainFolder->activeSelf()) << "nobody left in its folder";
    // Read again at the end, since switching the wreck off must not add to the count.
    EXPECT_EQ(manager->currentKillsCount, 3);
}

TEST_F(VehicleTest, KilledWhileWaitingToReturnItDoesNotDriveHomeAsAWreck) {
    Player({40.0f, 0.0f, 40.0f});
    Vehicle v = MakeVehicle(Route(), 0, [](Vehicle& vh) { vh.vehicle->returnBack = true; });
    RunUntil([&] { return v.vehicle->arrived(); }, 5.0f);
    // Half of the 2 s wait, so the return is still pending when the truck dies.
    Run(1.0f);
    v.vehicle->OnDeath();
    const Vector3 wreck = v.go()->transform()->position();
    Run(2.0f);  // past the wait
    EXPECT_FALSE(v.vehicle->isMoving);
    EXPECT_FALSE(v.vehicle->isReturning);
    EXPECT_FALSE(v.engineSound->isPlaying());
    EXPECT_EQ(v.go()->transform()->position(), wreck);
}

TEST_F(VehicleTest, TheBlastKillsSoldiersOnTheEnemyLayerOnceEachAndLeavesOthersAlone) {
    Manager* manager = OneWave(20);
    Player({0.0f, 0.0f, -6.0f});  // near enough that the soldiers hold where they stand
    std::vector<Ref<Transform>> one = Route(1);
    Vehicle v = MakeVehicle(one, 0);
    // Near the vehicle at A: a soldier with two colliders, one without an
    // animator, one beyond the radius, a helicopter and another vehicle on the
    // enemy layer, and a loose crate.
    Unit twoColliders = MakeUnit({3.0f, 0.0f, 0.0f}, false, [](Unit& u) {
        // A second collider on the same soldier: a blast that counted colliders instead of
        // soldiers would raise the kill count to 4.
        auto* head = GameObject::Create("Head", u.go())->AddComponent<SphereCollider>();
        head->transform()->SetLocalPosition({0.0f, 1.2f, 0.0f});
        u.go()->AddComponent<Rigidbody>()->SetIsKinematic(true);
        u.enemy->allColliders.emplace_back(head);
    });
    Unit noAnimator = MakeUnit({-3.0f, 0.0f, 0.0f}, false, [](Unit& u) {
        u.enemy->animator = nullptr;  // its Animator stays, unreferenced
    });
    // 12 m from the truck, while the other targets stand within 6 m.
    Unit far = MakeUnit({0.0f, 0.0f, -12.0f}, false);
    GameObject* heli = Target("Helicopter", {0.0f, 4.0f, 4.0f}, "Enemy", BattleLayers::Enemy, 100.0f);
    GameObject* otherTruck = Target("OtherTruck", {0.0f, 0.0f, 5.0f}, "Enemy", BattleLayers::Enemy, 100.0f);
    {
        ActivationBatch batch;
        heli->AddComponent<HelicopterController>();
        otherTruck->AddComponent<GameVehicleManager>();
    }
    GameObject* crate = Target("Crate", {-2.0f, 0.5f, 2.0f});
    auto* crateBody = crate->AddComponent<Rigidbody>();
    // Kinematic, so it hangs in place without any ground until the blast; the later check that it
    // no longer is shows the blast released it.
    crateBody->SetIsKinematic(true);
    Run(0.5f);
    ASSERT_TRUE(v.vehicle->arrived());
    v.vehicle->OnDeath();
    EXPECT_EQ(manager->currentKillsCount, 3) << "the vehicle and two soldiers";
    EXPECT_TRUE(twoColliders.health->isDead);
    EXPECT_TRUE(noAnimator.health->isDead);
    EXPECT_FALSE(far.health->isDead);
    // No frame has run since OnDeath, so the state must have changed within that call.
    EXPECT_TRUE(twoColliders.animator->GetCurrentAnimatorStateInfo(0).IsName("Death")) << "played at once";
    EXPECT_EQ(heli->GetComponent<Health>()->currentHealth, 100.0f);
    EXPECT_EQ(otherTruck->GetComponent<Health>()->currentHealth, 100.0f);
    EXPECT_FALSE(crateBody->isKinematic());
    Run(0.3f);
    const Vector3 thrown = crate->transform()->position() - Vector3(-2.0f, 0.5f, 2.0f);
    // The crate stands at (-2, 2) in x and z from the truck, so (-1, 0, 1) points away from it.
    // The zero y keeps falling out of the result: a shift of -0.1 in x and 0.1 in z gives 0.2 and
    // passes.
    EXPECT_GT(Vector3::Dot(thrown, Vector3(-1.0f, 0.0f, 1.0f)), 0.1f) << "thrown outward";
}

}  // namespace
}  // namespace fc::test
