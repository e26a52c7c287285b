/*
 * Checks how an enemy unit moves, aims, animates, sounds and dies by stepping a small scene frame
 * by frame and reading the state that results. A test lays the ground, places what the unit should
 * react to, builds the unit through MakeUnit, and then looks at its transform, animator, gun,
 * health or audio source. Settings that must be in place before the unit wakes go into the
 * callback given to MakeUnit. Tests on a navigation mesh call Field(true) and then Bake before
 * they make the unit.
 */
#include "tests/game/battle/EnemyTestSupport.h"

#include "engine/math/Mathf.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace fc::test {
namespace {

class EnemyControllerTest : public EnemyTest {
protected:
    // A flat field: a collider for rays and the ground probe, and a mesh to bake.
    void Field(bool navMesh) {
        GameObject* ground = Ground();
        if (!navMesh) return;
        const std::vector<Vector3> v{{-60, 0, -60}, {-60, 0, 60}, {60, 0, 60}, {60, 0, -60}};
        const std::vector<int> t{0, 1, 2, 0, 2, 3};
        // The batch holds back waking until the function returns, so the geometry and the
        // buildOnSceneLoad switch are set first and the mesh is left for Bake to build.
        ActivationBatch batch;
        surface = ground->AddComponent<NavMeshSurface>();
        surface->SetSourceGeometry(v, t);
        surface->buildOnSceneLoad = false;
    }
    void Bake() {
        // ASSERT_TRUE returns from the function it stands in, so this helper has to stay void. It
        // also catches a call without Field(true), where surface is still null.
        ASSERT_TRUE(surface);
        ASSERT_TRUE(surface->BuildNavMesh());
    }

    static Vector3 Flat(const Vector3& v) { return {v.x, 0.0f, v.z}; }

    NavMeshSurface* surface = nullptr;
};

// ---- the distance table ----

struct BandCase {
    float distance;
    bool agent;
    float speed;  // ground speed, m/s
    bool moving, running, inCombat, firing;
    // Checked only for rows with a speed above zero, so it means nothing for a unit that stands.
    bool away;  // moving away from the player
};

class DistanceBands : public EnemyControllerTest, public ::testing::WithParamInterface<BandCase> {};

// The player is kept at the same distance (straight ahead of the unit along
// +z) while the unit moves, so each band holds for as long as we watch.
TEST_P(DistanceBands, SpeedAndAnimatorByDistance) {
    const BandCase c = GetParam();
    Field(c.agent);
    if (c.agent) Bake();
    GameObject* player = Player({0.0f, 0.0f, c.distance});
    Unit u = MakeUnit(Vector3::zero, c.agent);
    // The player's height is taken from zero, not from the unit. This has to run before each
    // frame, or the gap would shrink by about 0.09 m per frame at 6 m/s.
    auto keepDistance = [&] { player->transform()->SetPosition(Flat(u.enemy->transform()->position()) + Vector3(0, 0, c.distance)); };
    for (int i = 0; i < 96; ++i) {  // 1.5 s: the agent is up to speed
        keepDistance();
        engine.Frame(dt);
    }
    const Vector3 from = u.enemy->transform()->position();
    // 32 frames of 1/64 s make the 0.5 s that the speed check divides by, so the two numbers
    // change together.
    for (int i = 0; i < 32; ++i) {
        keepDistance();
        engine.Frame(dt);
    }
    const Vector3 moved = Flat(u.enemy->transform()->position() - from);
    EXPECT_NEAR(moved.magnitude() / 0.5f, c.speed, 0.35f) << c.distance << " m";
    if (c.speed > 0.0f) {
        EXPECT_EQ(moved.z < 0.0f, c.away) << c.distance << " m";
    }
    EXPECT_EQ(u.animator->GetBool("IsMoving"), c.moving) << c.distance << " m";
    EXPECT_EQ(u.animator->GetBool("IsRunning"), c.running) << c.distance << " m";
    EXPECT_EQ(u.animator->GetBool("IsInCombat"), c.inCombat) << c.distance << " m";
    EXPECT_EQ(u.animator->GetBool("IsFiring"), c.firing) << c.distance << " m";
    EXPECT_EQ(u.gun->allowedToFire, c.inCombat);
    if (c.agent && c.distance < u.enemy->minDistance) {
        EXPECT_FLOAT_EQ(u.agent->speed, u.enemy->moveSpeed);
        EXPECT_LT(u.agent->stoppingDistance, EnemyController::backOffStep) << "the retreat point would count as reached";
    }
}

// The same four distances run with and without an agent, and the expectations differ just at 5 m.
// There the agent retreats at 3.5 m/s with IsMoving and IsRunning both false, while a unit without
// one holds its place.
INSTANTIATE_TEST_SUITE_P(
    Enemy, DistanceBands,
    ::testing::Values(BandCase{30.0f, true, 6.0f, true, true, false, false, false},
                      BandCase{18.0f, true, 6.0f, true, false, true, true, false},
                      BandCase{12.0f, true, 0.0f, false, false, true, true, false},
                      BandCase{5.0f, true, 3.5f, false, false, true, true, true},
                      BandCase{30.0f, false, 6.0f, true, true, false, false, false},
                      BandCase{18.0f, false, 6.0f, true, false, true, true, false},
                      BandCase{12.0f, false, 0.0f, false, false, true, true, false},
                      BandCase{5.0f, false, 0.0f, false, false, true, true, false}));

// The unit has an agent but nothing to navigate on, so it must still get ahead by itself: 6 m/s
// for 1 s gives z = 6.
TEST_F(EnemyControllerTest, AnAgentOffAnyMeshWalksByItself) {
    Field(false);  // a level without a navigation surface
    Player({0.0f, 0.0f, 30.0f});
    Unit u = MakeUnit(Vector3::zero, true);
    Run(1.0f);
    EXPECT_NEAR(u.enemy->transform()->position().z, 6.0f, 0.3f);
}

TEST_F(EnemyControllerTest, HoldingTurnsSmoothlyToFaceThePlayer) {
    Field(true);
    Bake();
    Player({12.0f, 0.0f, 0.0f});  // to the right, inside the band
    Unit u = MakeUnit(Vector3::zero, true);
    // Two frames are about 0.03 s, enough to show that the turn has begun; an instant turn would
    // already read 90.
    Run(dt * 2);
    const float firstYaw = u.enemy->transform()->eulerAngles().y;
    EXPECT_GT(firstYaw, 1.0f);
    EXPECT_LT(firstYaw, 30.0f) << "a turn, not a snap";
    Run(2.0f);
    EXPECT_NEAR(u.enemy->transform()->eulerAngles().y, 90.0f, 1.0f);
    EXPECT_TRUE(u.agent->isStopped);
}

TEST_F(EnemyControllerTest, NoReadyGunNoFiringPose) {
    Field(false);
    Player({0.0f, 0.0f, 12.0f});
    Unit u = MakeUnit(Vector3::zero, false);
    Run(0.5f);
    // The pose has to be on first, otherwise the two checks below would pass on a unit that never
    // fires.
    ASSERT_TRUE(u.animator->GetBool("IsFiring"));
    u.gun->currentMagazine = 0;
    Run(dt);
    EXPECT_FALSE(u.animator->GetBool("IsFiring")) << "empty magazine";
    // Ten rounds rule out the empty magazine, so the reload alone has to keep the pose off.
    u.gun->currentMagazine = 10;
    u.gun->StartReload();
    Run(dt);
    EXPECT_FALSE(u.animator->GetBool("IsFiring")) << "reloading";
}

TEST_F(EnemyControllerTest, NoPlayerNoMoveNoFire) {
    Field(false);
    Unit u = MakeUnit(Vector3::zero, false);
    Run(1.0f);
    EXPECT_EQ(u.enemy->transform()->position(), Vector3::zero);
    EXPECT_FALSE(u.enemy->isInCombat);
    EXPECT_FALSE(u.gun->allowedToFire);
}

TEST_F(EnemyControllerTest, AConfiguredTargetReachesTheGunAndAnUnsetOneLetsTheGunFindThePlayer) {
    Field(false);
    GameObject* player = Player({0.0f, 0.0f, 12.0f});
    // The decoy stands 12 m straight ahead of the plain unit, nearer than the player at 13 m, so
    // picking the nearest object would fail the test.
    GameObject* decoy = Target("Decoy", {5.0f, 0.0f, 12.0f});
    Unit aimed = MakeUnit({-5.0f, 0.0f, 0.0f}, false, [&](Unit& u) { u.enemy->target = decoy->transform(); });
    Unit plain = MakeUnit({5.0f, 0.0f, 0.0f}, false);
    Run(dt);
    EXPECT_EQ(aimed.gun->target.get(), decoy->transform());
    EXPECT_EQ(plain.gun->target.get(), player->transform());
    EXPECT_EQ(plain.enemy->target.get(), player->transform());
}

// ---- slopes ----

TEST_F(EnemyControllerTest, ATankKeepsItsTiltWhileTurningAndASoldierLeansWithTheSlope) {
    {
        ActivationBatch batch;
        GameObject* slope = GameObject::Create("Slope");
        slope->transform()->SetRotation(Quaternion::Euler(-15.0f, 0.0f, 0.0f));  // rises toward +z
        slope->AddComponent<BoxCollider>()->SetSize({200.0f, 0.2f, 200.0f});
    }
    Player({3.0f, 8.0f, 40.0f});  // up the slope from the soldier
    Unit tank = MakeUnit({-3.0f, 0.0f, 0.0f}, false, [](Unit& u) {
        u.enemy->isTank = true;
        // The pitch matches the slope and the roll of 4 matches nothing, so keeping both shows
        // that turning changes the yaw alone.
        u.enemy->transform()->SetRotation(Quaternion::Euler(-15.0f, 0.0f, 4.0f));
    });
    Unit soldier = MakeUnit({3.0f, 0.0f, 0.0f}, false);
    Run(dt * 3);
    const Vector3 tankEuler = tank.enemy->transform()->eulerAngles();
    // DeltaAngle compares around the circle: a pitch read back as 345 still equals -15.
    EXPECT_NEAR(Mathf::DeltaAngle(tankEuler.x, -15.0f), 0.0f, 0.5f);
    EXPECT_NEAR(Mathf::DeltaAngle(tankEuler.z, 4.0f), 0.0f, 0.5f);
    // The tank is at x = -3 and the player at x = 3, z = 40, so the yaw is atan(6/40), about 8.5
    // degrees. It must be reached within three frames.
    EXPECT_NEAR(Mathf::DeltaAngle(tankEuler.y, Mathf::Atan2(6.0f, 40.0f) * Mathf::Rad2Deg), 0.0f, 1.0f)
        << "faces the player at once";
    // Not so far that he walks into the rising ground: his height is the
    // scene's business, and the probe starts only half a metre up.
    Run(0.2f);
    const Vector3 forward = soldier.enemy->transform()->forward();
    // A full lean on 15 degrees would give sin 15 = 0.26. The limit of 0.1 is passed at about 6
    // degrees, so the lean may still be under way.
    EXPECT_GT(forward.y, 0.1f) << "leans up the slope";
}

// ---- hands and the tank gun ----

TEST_F(EnemyControllerTest, HandsStayOnTheGunThroughTheIkPass) {
    Field(false);
    Player({0.0f, 0.0f, 12.0f});
    Transform* leftGrip = nullptr;
    Transform* rightGrip = nullptr;
    Transform* leftHand = nullptr;
    Transform* rightHand = nullptr;
    // The rig is built inside the callback so that the bones and grips exist when the unit wakes.
    MakeUnit(Vector3::zero, false, [&](Unit& unit) {
        GameObject* root = unit.enemy->gameObject();
        GameObject* spine = GameObject::Create("Spine", root);
        spine->transform()->SetLocalPosition({0.0f, 1.2f, 0.0f});
        // Builds a straight arm of two 0.3 m bones, so the hand reaches 0.6 m from the shoulder at
        // most. The left grip is about 0.52 m from its shoulder and the right one about 0.35 m, so
        // both can be reached.
        auto arm = [&](const char* side, float x) {
            const std::string s = side;
            GameObject* upper = GameObject::Create(s + "UpperArm", spine);
            upper->transform()->SetLocalPosition({x, 0.3f, 0.0f});
            GameObject* fore = GameObject::Create(s + "Forearm", upper);
            fore->transform()->SetLocalPosition({0.0f, -0.3f, 0.0f});
            Transform* hand = GameObject::Create(s + "Hand", fore)->transform();
            hand->SetLocalPosition({0.0f, -0.3f, 0.0f});
            return hand;
        };
        leftHand = arm("Left", -0.2f);
        rightHand = arm("Right", 0.2f);
        GameObject* rifle = GameObject::Create("Rifle", spine);
        rifle->transform()->SetLocalPosition({0.0f, 0.1f, 0.35f});
        leftGrip = GameObject::Create("LeftGrip", rifle)->transform();
        leftGrip->SetLocalPosition({-0.05f, 0.0f, 0.1f});
        rightGrip = GameObject::Create("RightGrip", rifle)->transform();
        rightGrip->SetLocalPosition({0.05f, 0.0f, -0.1f});
        unit.enemy->leftHandIk = leftGrip;
        unit.enemy->rightHandIk = rightGrip;
    });
    Run(0.25f);
    // As built, the left hand hangs about 0.62 m from its grip, so 2 cm can't be met unless the
    // arm is bent towards it.
    EXPECT_LT(Vector3::Distance(leftHand->position(), leftGrip->position()), 0.02f);
    EXPECT_LT(Vector3::Distance(rightHand->position(), rightGrip->position()), 0.02f);
}

TEST_F(EnemyControllerTest, ATanksGunPivotTracksThePlayerInPitchToo) {
    Field(false);
    GameObject* player = Player({0.0f, 6.0f, 12.0f});
    Transform* gun = nullptr;
    MakeUnit(Vector3::zero, false, [&](Unit& u) {
        u.enemy->isTank = true;
        gun = GameObject::Create("Turret", u.enemy->gameObject())->transform();
        gun->SetLocalPosition({0.0f, 1.5f, 0.0f});
        u.enemy->gunPos = gun;
    });
    Run(2.0f);
    const Vector3 wanted = (player->transform()->position() - gun->position()).normalized();
    EXPECT_GT(Vector3::Dot(gun->forward(), wanted), 0.999f);
    // The pivot is at 1.5 m and the player at 6 m, 12 m ahead: a rise of 4.5 m over a 12.8 m line
    // gives y = 0.35. A pivot that turned in yaw alone would stay at 0.
    EXPECT_GT(gun->forward().y, 0.3f);
}

// ---- death ----

TEST_F(EnemyControllerTest, OneKillHoweverOftenDeathArrivesThenGoneAfterFiveSeconds) {
    Manager* manager = OneWave(5);
    Field(false);
    Player({0.0f, 0.0f, 12.0f});
    Unit u = MakeUnit(Vector3::zero, false);
    Run(0.5f);
    // A Ref tests false once its object is destroyed, so it can be asked after the removal. The
    // raw pointers in the unit must not be read from then on.
    Ref<GameObject> body = u.enemy->gameObject();
    u.health->TakeDamage(150.0f);  // the health's own death event
    u.enemy->OnDeath();            // a drum finding it
    u.enemy->OnDeath();            // and its second collider
    EXPECT_EQ(manager->currentKillsCount, 1);
    EXPECT_TRUE(u.health->isDead);
    EXPECT_EQ(u.health->currentHealth, 0.0f);
    EXPECT_FALSE(u.body->enabled()) << "stops colliding at once";
    EXPECT_FALSE(u.gun->enabled());
    EXPECT_FALSE(u.gun->allowedToFire);
    EXPECT_FALSE(u.enemy->enabled());
    // 4.9 s and then 0.2 s more put one check on each side of the 5 s removal.
    Run(4.9f);
    EXPECT_TRUE(body);
    Run(0.2f);
    EXPECT_FALSE(body) << "gone 5 s after death";
    EXPECT_EQ(manager->currentKillsCount, 1);
}

TEST_F(EnemyControllerTest, TurningBlackCopiesTheMaterialsOnceAndLeavesSharedOnesAlone) {
    Field(false);
    Player({0.0f, 0.0f, 12.0f});
    auto shared = std::make_shared<Material>(ShaderKind::Lit, Color(0.3f, 0.4f, 0.2f, 1.0f));
    shared->emissionColor = Color(0.1f, 0.1f, 0.0f, 1.0f);
    auto second = std::make_shared<Material>(ShaderKind::Lit, Color(0.5f, 0.5f, 0.5f, 1.0f));
    MeshRenderer* deadRenderer = nullptr;
    // Both units get the same two material pointers, so blackening them in place would darken the
    // living unit as well.
    auto dress = [&](Unit& u) {
        MeshRenderer* r = GameObject::Create("Body", u.enemy->gameObject())->AddComponent<MeshRenderer>();
        r->sharedMaterial = shared;
        r->extraMaterials = {second};
        u.enemy->renderers = {r};
        u.enemy->useMaterialBlackOnDeath = true;
    };
    Unit dying = MakeUnit({-3.0f, 0.0f, 0.0f}, false, [&](Unit& u) {
        dress(u);
        deadRenderer = u.enemy->renderers[0].get();
    });
    Unit living = MakeUnit({3.0f, 0.0f, 0.0f}, false, dress);
    Run(dt);
    dying.enemy->OnDeath();
    // Compares pointers, not colours: the dying unit must hold a copy of its own, or the colour
    // checks after this would be reading the shared material.
    ASSERT_NE(deadRenderer->sharedMaterial, shared);
    EXPECT_EQ(deadRenderer->sharedMaterial->color, Color(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(deadRenderer->sharedMaterial->emissionColor, Color(0.0f, 0.0f, 0.0f, 1.0f));
    ASSERT_EQ(deadRenderer->extraMaterials.size(), 1u);
    EXPECT_EQ(deadRenderer->extraMaterials[0]->color, Color(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(shared->color, Color(0.3f, 0.4f, 0.2f, 1.0f)) << "the living keep their colours";
    EXPECT_EQ(second->color, Color(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ(living.enemy->renderers[0]->sharedMaterial, shared);
}

TEST_F(EnemyControllerTest, ARiderKilledBeforeItsStartUpStillCountsOnce) {
    Manager* manager = OneWave(5);
    GameObject* seat = Obj("RiderFolder", nullptr, false);
    Unit rider = MakeUnit(Vector3::zero, false, [&](Unit& u) {
        u.enemy->transform()->SetParent(seat->transform());
        MeshRenderer* r = GameObject::Create("Body", u.enemy->gameObject())->AddComponent<MeshRenderer>();
        u.enemy->renderers = {r};
        u.enemy->useMaterialBlackOnDeath = true;
    });
    Run(dt);
    // MakeUnit leaves enemy->health unset and this unit has not started up, so the health is
    // handed over before OnDeath needs it.
    rider.enemy->health = rider.health;  // as a vehicle does
    rider.enemy->OnDeath();
    EXPECT_EQ(manager->currentKillsCount, 1);
    EXPECT_TRUE(rider.health->isDead);
    Ref<GameObject> body = rider.enemy->gameObject();
    Run(5.1f);
    EXPECT_FALSE(body);
}

// ---- sounds ----

TEST_F(EnemyControllerTest, TheLoopingEngineSoundRunsWhileClosingInOnlyWithoutBothRandomSets) {
    Field(false);
    GameObject* player = Player({0.0f, 0.0f, 30.0f});
    auto engineLoop = Clip("engine_loop", 2.0f);
    auto withSource = [&](bool bothSets) {
        // bothSets is captured by value because the callback runs after withSource has returned,
        // when its parameter is gone.
        return [&, bothSets](Unit& u) {
            u.enemy->audioSource = u.enemy->gameObject()->AddComponent<AudioSource>();
            u.enemy->audioSource->playOnAwake = false;
            u.enemy->movingSound = engineLoop;
            u.enemy->shootSounds = {Clip("shot")};
            // The two units differ in moveSounds alone, so that set is what decides between the
            // engine loop and the random sounds.
            if (bothSets) u.enemy->moveSounds = {Clip("step")};
        };
    };
    Unit looping = MakeUnit({-3.0f, 0.0f, 0.0f}, false, withSource(false));
    Unit randomOnly = MakeUnit({3.0f, 0.0f, 0.0f}, false, withSource(true));
    Run(0.5f);
    EXPECT_EQ(looping.enemy->audioSource->clip, engineLoop);
    EXPECT_TRUE(looping.enemy->audioSource->loop);
    EXPECT_TRUE(looping.enemy->audioSource->isPlaying());
    EXPECT_NE(randomOnly.enemy->audioSource->clip, engineLoop);
    player->transform()->SetPosition({0.0f, 0.0f, 5.0f});  // now inside the band: the units hold
    Run(dt * 2);
    // Holding has to clear both the clip and the loop flag; a flag left on would make the next
    // sound on this source repeat.
    EXPECT_EQ(looping.enemy->audioSource->clip, nullptr);
    EXPECT_FALSE(looping.enemy->audioSource->loop);
}

TEST_F(EnemyControllerTest, OneSoundRoutineAtATimeAndTheStartUpStepAfterOneOrTwoSeconds) {
    Field(false);
    Player({0.0f, 0.0f, 12.0f});  // holding: no moving sounds from the frame loop
    Unit u = MakeUnit(Vector3::zero, false, [&](Unit& unit) {
        unit.enemy->audioSource = unit.enemy->gameObject()->AddComponent<AudioSource>();
        unit.enemy->audioSource->playOnAwake = false;
        unit.enemy->moveSounds = {Clip("step", 0.2f)};
        // Equal bounds take the chance out of the delay, so the timings below can count on 3 s.
        unit.enemy->minSoundDelay = unit.enemy->maxSoundDelay = 3.0f;
    });
    Run(dt);
    EXPECT_FALSE(u.enemy->audioSource->isPlaying());
    // The first step comes after either one or two seconds, hence two windows of 0.05 s to each
    // side.
    const float startUp = RunUntil([&] { return u.enemy->audioSource->isPlaying(); }, 3.0f);
    EXPECT_TRUE((startUp > 0.95f && startUp < 1.05f) || (startUp > 1.95f && startUp < 2.05f)) << startUp;
    Run(0.3f);  // the step has played out
    u.enemy->PlayMovingSounds();
    // Copies the handle so that its slot generation can be compared after the later calls; a
    // restarted routine would not match.
    const Coroutine first = u.enemy->soundCoroutine;
    EXPECT_TRUE(first.IsRunning());
    u.enemy->PlayMovingSounds();
    u.enemy->PlayMovingSounds();
    EXPECT_EQ(u.enemy->soundCoroutine.slotGeneration(), first.slotGeneration()) << "later picks are dropped";
    // 2.9 s is short of the 3 s delay, and the 0.2 s after it goes past.
    Run(2.9f);
    EXPECT_FALSE(u.enemy->audioSource->isPlaying());
    Run(0.2f);
    EXPECT_TRUE(u.enemy->audioSource->isPlaying());
    EXPECT_FALSE(u.enemy->soundCoroutine.IsRunning());
}

}  // namespace
}  // namespace fc::test
