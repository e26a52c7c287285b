/*
 * Runs the character kit's components inside a real engine on a flat ground, advancing simulated
 * time in 0.02 s frames. A test builds its objects, lets them settle for a few frames, then drives
 * them by pushed axes and keys or by direct calls. It reads back positions, velocities, events or
 * counters and compares them with values worked out from the component's own settings. Pushed
 * input is shared static state that stays in force until another push changes it, so tests release
 * what they press and the fixture resets it before and after.
 */
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/InputSubsystem.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/LogCapture.h"
#include "engine/platform/Random.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "kits/character/CharacterHealth.h"
#include "kits/character/FollowCamera.h"
#include "kits/character/Gun.h"
#include "kits/character/HitMarkerEffect.h"
#include "kits/character/Projectile.h"
#include "kits/character/ProjectilePool.h"
#include "kits/character/StarterController.h"
#include "kits/character/ThirdPersonCamera.h"
#include "kits/character/ThirdPersonController.h"
#include "kits/character/WalkAutopilot.h"
#include "kits/joystick/Joystick.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fc::test {
namespace {

// The constructor body runs once logs and engine exist, and the destructor body resets the input
// before either is destroyed. As logs is declared first, it outlives the engine and can still take
// messages from its shutdown.
class CharacterTest : public ::testing::Test {
protected:
    // Both the frame time and the fixed step, so 50 frames make one simulated second and the frame
    // counts below convert directly.
    static constexpr float step = 0.02f;

    CharacterTest() {
        Time::fixedDeltaTime = step;
        InputSystem::Reset();
        engine.GetOrAddSubsystem<InputSubsystem>();
        // The box is 1 high and centred at -0.5, which puts its top at y = 0. Start heights such
        // as 0.05 or 0.1 are therefore small drops onto it.
        GameObject* ground = GameObject::Create("Ground");
        ground->transform()->SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->SetSize({200, 1, 200});
    }
    ~CharacterTest() override { InputSystem::Reset(); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(step);
    }

    // The capsule and the rigidbody are added before the controller, so they are already there
    // when it joins the object. The default start is slightly above the ground, so callers run
    // some frames before they measure.
    ThirdPersonController* Soldier(const Vector3& at = {0, 0.05f, 0}) {
        GameObject* go = GameObject::Create("Soldier");
        go->transform()->SetPosition(at);
        go->AddComponent<CapsuleCollider>()->SetRadius(0.35f);
        go->AddComponent<Rigidbody>()->SetMass(80.0f);
        return go->AddComponent<ThirdPersonController>();
    }

    // Leaves y out, so that settling or falling does not count as walking speed.
    static float Ground(const Vector3& v) { return std::sqrt(v.x * v.x + v.z * v.z); }

    LogCapture logs;
    Engine engine;
};

TEST_F(CharacterTest, WalksAndRunsAtTheirSpeedsFacingTheWayItGoes) {
    ThirdPersonController* soldier = Soldier();
    Frames(20);
    InputSystem::PushAxis("Horizontal", 1.0f);  // right: +X
    Frames(60);
    // Velocity alone could be right while the body stays put, so the distance is checked too: 1.5
    // in 60 frames (1.2 s) needs an average of at least 1.25 per second. A yaw of 90 faces +X.
    EXPECT_NEAR(Ground(soldier->velocity()), soldier->walkSpeed, 0.05f);
    EXPECT_GT(soldier->transform()->position().x, 1.5f);
    EXPECT_NEAR(soldier->transform()->eulerAngles().y, 90.0f, 2.0f);
    InputSystem::PushKey(KeyCode::LeftShift, true);
    Frames(30);
    EXPECT_NEAR(Ground(soldier->velocity()), soldier->runSpeed, 0.05f);
    InputSystem::PushKey(KeyCode::LeftShift, false);
    InputSystem::PushAxis("Horizontal", 0.0f);
    Frames(30);
    EXPECT_LT(Ground(soldier->velocity()), 0.05f);
}

TEST_F(CharacterTest, MovesRelativeToTheCameraHeading) {
    ThirdPersonController* soldier = Soldier();
    GameObject* cam = GameObject::Create("Cam");
    // The pitch of 20 makes the camera look down as well, yet forward input has to become travel
    // along -X with no drift in z.
    cam->transform()->SetEulerAngles({20, -90, 0});  // looking along -X
    soldier->cameraTransform = cam->transform();
    Frames(10);
    InputSystem::PushAxis("Vertical", 1.0f);
    Frames(50);
    EXPECT_LT(soldier->transform()->position().x, -1.0f);
    EXPECT_NEAR(soldier->transform()->position().z, 0.0f, 0.05f);
}

TEST_F(CharacterTest, JumpsUnderGravityAndLands) {
    ThirdPersonController* soldier = Soldier();
    Frames(20);
    ASSERT_TRUE(soldier->isGrounded());
    // Measured after settling, because the resting height need not be exactly 0.
    const float floor = soldier->transform()->position().y;
    soldier->Jump();
    float highest = floor;
    // Stepping one frame at a time catches the peak. The 2 s must also cover the landing: a flight
    // lasts 2 * jumpSpeed / 9.81, so a jumpSpeed above about 9.8 would need more frames here.
    for (int i = 0; i < 100; ++i) {
        Frames(1);
        highest = std::max(highest, soldier->transform()->position().y);
    }
    const float expected = soldier->jumpSpeed * soldier->jumpSpeed / (2.0f * 9.81f);
    EXPECT_NEAR(highest - floor, expected, 0.1f);
    EXPECT_TRUE(soldier->isGrounded());
    EXPECT_NEAR(soldier->transform()->position().y, floor, 0.05f);
}

TEST_F(CharacterTest, ProneLowersTheCapsuleCrawlsAndCannotJump) {
    ThirdPersonController* soldier = Soldier();
    Frames(10);
    soldier->SetProne(true);
    // No frame runs between the call and this check, so the capsule has to change height within
    // SetProne itself. The same holds for standing up at the end.
    EXPECT_NEAR(soldier->GetComponent<CapsuleCollider>()->height(), soldier->proneHeight, 1e-4f);
    InputSystem::PushAxis("Vertical", 1.0f);
    Frames(40);
    EXPECT_NEAR(Ground(soldier->velocity()), soldier->crawlSpeed, 0.05f);
    const float y = soldier->transform()->position().y;
    soldier->Jump();
    // Only 0.2 s pass, so that a jump which wrongly started would still be in the air and show up
    // as a height difference.
    Frames(10);
    EXPECT_NEAR(soldier->transform()->position().y, y, 0.05f);
    soldier->SetProne(false);
    EXPECT_NEAR(soldier->GetComponent<CapsuleCollider>()->height(), soldier->standingHeight, 1e-4f);
}

TEST_F(CharacterTest, HealthReportsDamageAndDiesOnce) {
    GameObject* go = GameObject::Create("Target");
    auto* health = go->AddComponent<CharacterHealth>();
    int deaths = 0;
    float taken = 0;
    health->onDeath.AddListener([&] { ++deaths; });
    health->onDamaged.AddListener([&](float amount) { taken += amount; });
    health->TakeDamage(30);
    health->TakeDamage(-5);
    // Neither the negative amount nor the NaN may change health or reach the listener: 100 - 30
    // leaves 70, and a single NaN added to taken would keep it NaN for good.
    health->TakeDamage(std::nanf(""));
    EXPECT_FLOAT_EQ(health->health(), 70);
    // Only 70 is left, so the listener gets 70 rather than 100, and the total is 30 + 70 = 100.
    // The following hit of 10 lands on a dead character and reports nothing.
    health->TakeDamage(100);
    health->TakeDamage(10);
    EXPECT_EQ(deaths, 1);
    EXPECT_FLOAT_EQ(taken, 100) << "never more than it had";
    EXPECT_FLOAT_EQ(health->health(), 0);
    health->Revive();
    EXPECT_FALSE(health->isDead());
    health->TakeDamage(100);
    EXPECT_EQ(deaths, 2);
}

TEST_F(CharacterTest, HitMarkerFlashesOnEveryHitAndFades) {
    GameObject* go = GameObject::Create("Soldier");
    auto* health = go->AddComponent<CharacterHealth>();
    GameObject* ui = GameObject::Create<RectTransform>("Marker");
    auto* image = ui->AddComponent<Image>();
    image->SetColor(Color(1, 0, 0, 0));
    GameObject* fx = GameObject::Create("Fx");
    // The object stays off while the effect's two references are filled in, so they are set by the
    // time it is switched on.
    fx->SetActive(false);
    auto* marker = fx->AddComponent<HitMarkerEffect>();
    marker->marker = image;
    marker->health = health;
    fx->SetActive(true);
    health->TakeDamage(5);
    // Checked without running a frame: the flash is set during the TakeDamage call. The fade then
    // has 30 frames, 0.6 s, to reach exactly 0.
    EXPECT_FLOAT_EQ(image->color().a, marker->peakAlpha);
    Frames(30);
    EXPECT_FLOAT_EQ(image->color().a, 0.0f);
    // Closed and opened again, it still listens (once).
    fx->SetActive(false);
    fx->SetActive(true);
    health->TakeDamage(5);
    EXPECT_FLOAT_EQ(image->color().a, marker->peakAlpha);
}

TEST_F(CharacterTest, GunFiresPooledBulletsThatHurtWhatTheyHit) {
    Random::InitState(7);
    GameObject* poolObject = GameObject::Create("Bullets");
    auto* pool = poolObject->AddComponent<ProjectilePool>();
    // Fewer bullets than the five shots fired below, so at least one has to come back and fly
    // again.
    pool->size = 4;
    GameObject* shooter = GameObject::Create("Shooter");
    shooter->transform()->SetPosition({0, 1.5f, 0});
    auto* gun = shooter->AddComponent<Gun>();
    gun->pool = pool;
    gun->owner = shooter;
    gun->fireRate = 5.0f;
    gun->spread = 0.0f;
    GameObject* target = GameObject::Create("Target");
    target->transform()->SetPosition({0, 1.5f, 20});
    target->AddComponent<BoxCollider>()->SetSize({2, 2, 1});
    auto* health = target->AddComponent<CharacterHealth>();
    // Gives the pool a frame to start up with the size set above, so the child count taken next is
    // a fair baseline.
    Frames(1);
    const int bullets = poolObject->transform()->childCount();
    gun->SetTriggerHeld(true);
    Frames(50);  // 1 s
    gun->SetTriggerHeld(false);
    Frames(20);
    // At 5 shots per second the gap is 0.2 s, or 10 frames, so 50 frames hold five shots. The 20
    // frames after release let the last bullets reach the target's near face at z = 19.5.
    EXPECT_EQ(gun->shotsFired(), 5);
    // Holds only while five hits do not exceed 100, since health stops at 0.
    EXPECT_FLOAT_EQ(health->health(), 100.0f - 5 * gun->damage);
    EXPECT_EQ(pool->inFlight(), 0) << "every bullet went back";
    EXPECT_EQ(poolObject->transform()->childCount(), bullets) << "none made or destroyed";
    EXPECT_EQ(poolObject->transform()->GetChild(0)->gameObject()->tag(), "Bullet");
}

// A projectile used again flies the new shot's line, not the one it flew before.
TEST_F(CharacterTest, AReusedProjectileFliesItsNewLine) {
    GameObject* poolObject = GameObject::Create("Bullets");
    auto* pool = poolObject->AddComponent<ProjectilePool>();
    // With a single projectile, which the assert below proves has returned, the second Take has to
    // hand out the one already flown.
    pool->size = 1;
    GameObject* wall = GameObject::Create("Wall");
    wall->transform()->SetPosition({0, 1.5f, 20});
    wall->AddComponent<BoxCollider>()->SetSize({4, 4, 1});
    Frames(1);
    pool->Take()->Launch({0, 1.5f, 0}, {0, 0, 100}, 1, nullptr);
    // At speed 100 the wall's near face at z = 19.5 is reached in about 0.2 s, and these frames
    // allow 0.4 s.
    Frames(20);
    ASSERT_EQ(pool->inFlight(), 0) << "it struck the wall";
    Projectile* again = pool->Take();
    again->Launch({0, 1.5f, 0}, {100, 0, 0}, 1, nullptr);
    // Three frames at speed 100 cover about 6 along X. The bound of 3 leaves room for a late
    // start, while any speed left from the first shot would show in z.
    Frames(3);
    const Vector3 at = again->transform()->position();
    EXPECT_GT(at.x, 3.0f);
    EXPECT_NEAR(at.z, 0.0f, 0.05f);
}

TEST_F(CharacterTest, StarterControllerWalksAtItsMoveSpeed) {
    GameObject* go = GameObject::Create("Candidate");
    go->transform()->SetPosition({0, 0.1f, 0});
    auto* cc = go->AddComponent<CharacterController>();
    cc->SetHeight(1.9f);
    // A centre of 0.93 less half the height of 1.9 puts the bottom 0.02 below the object's origin,
    // so a start at 0.1 clears the ground by 0.08.
    cc->SetCenter({0, 0.93f, 0});
    auto* starter = go->AddComponent<StarterController>();
    starter->moveSpeed = 1.5f;
    Frames(10);
    InputSystem::PushAxis("Vertical", 1.0f);
    Frames(50);
    // The first second is left out, as it includes getting up to speed. Over the next 50 frames,
    // exactly 1 s, the distance equals the speed.
    const float z = go->transform()->position().z;
    Frames(50);
    EXPECT_NEAR(go->transform()->position().z - z, 1.5f, 0.05f);
}

TEST_F(CharacterTest, StarterControllerJumpsUnderGravityAndWarpsWithoutCarryingItsFall) {
    GameObject* go = GameObject::Create("Drill");
    go->transform()->SetPosition({0, 0.1f, 0});
    auto* cc = go->AddComponent<CharacterController>();
    cc->SetHeight(1.9f);
    cc->SetCenter({0, 0.93f, 0});
    cc->SetRadius(0.25f);
    auto* starter = go->AddComponent<StarterController>();
    Frames(20);
    const float ground = go->transform()->position().y;
    ASSERT_TRUE(starter->Jump());
    float top = ground;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        top = std::max(top, go->transform()->position().y);
    }
    // v² / 2g: 7² / 40.
    EXPECT_NEAR(top - ground, 1.22f, 0.08f);
    EXPECT_NEAR(go->transform()->position().y, ground, 0.02f) << "back on the ground";
    // After 0.4 s under the gravity of 20 used above, the speed is about -8 and the drop about
    // 1.6, so it is still well above the ground when warped.
    go->transform()->SetPosition({0, 6.0f, 0});
    Frames(20);
    ASSERT_LT(starter->verticalSpeed(), -5.0f);
    starter->Warp({3, 0.1f, 3}, Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(starter->verticalSpeed(), 0.0f);
    // A kept speed of -8 would move it down 0.16 in this one step, more than the 0.1 it was placed
    // above the ground.
    Frames(1);
    EXPECT_GT(go->transform()->position().y, 0.0f) << "no fall speed carried to the new place";
}

TEST_F(CharacterTest, StarterControllerStandsWhileItsJoysticksCanvasIsOff) {
    GameObject* canvasObject = GameObject::Create<RectTransform>("Hud");
    auto* canvas = canvasObject->AddComponent<Canvas>();
    GameObject* stickObject = GameObject::Create<RectTransform>("Stick", canvasObject);
    auto* stick = stickObject->AddComponent<Joystick>();
    GameObject* go = GameObject::Create("Drill");
    go->transform()->SetPosition({0, 0.1f, 0});
    auto* cc = go->AddComponent<CharacterController>();
    cc->SetHeight(1.9f);
    cc->SetCenter({0, 0.93f, 0});
    auto* starter = go->AddComponent<StarterController>();
    starter->moveJoystick = stick;
    Frames(10);
    InputSystem::PushAxis("Vertical", 1.0f);
    // The axis stays pushed throughout, so it is the disabled canvas that holds the character, and
    // walking resumes below without another push.
    canvas->SetEnabled(false);
    Frames(25);
    EXPECT_LT(std::fabs(go->transform()->position().z), 0.01f);
    EXPECT_FALSE(starter->Jump());
    canvas->SetEnabled(true);
    Frames(25);
    EXPECT_GT(go->transform()->position().z, 2.0f);
}

TEST_F(CharacterTest, FollowCameraGlidesBehindItsTargetFromItsHeading) {
    GameObject* target = GameObject::Create("Target");
    GameObject* cam = GameObject::Create("Cam");
    auto* follow = cam->AddComponent<FollowCamera>();
    follow->target = target->transform();
    follow->yaw = 90.0f;  // down +X
    // Places the camera at once, without a frame. Looking down +X, behind the target means -X by
    // the follow distance.
    follow->Snap();
    EXPECT_NEAR(cam->transform()->position().x, -follow->distance, 1e-3f);
    EXPECT_NEAR(cam->transform()->position().y, follow->height, 1e-3f);
    target->transform()->SetPosition({10, 0, 0});
    Frames(1);
    // The goal moved by 10, so one frame may close less than 9 of it. After 100 more frames, 2 s,
    // only 0.01 may remain.
    EXPECT_LT(cam->transform()->position().x, 10.0f - follow->distance - 1.0f) << "it glides, it does not jump";
    Frames(100);
    EXPECT_NEAR(cam->transform()->position().x, 10.0f - follow->distance, 0.01f);
    EXPECT_GT(Vector3::Dot(cam->transform()->forward(), Vector3::right), 0.9f);
}

TEST_F(CharacterTest, WalkAutopilotReachesItsTarget) {
    ThirdPersonController* soldier = Soldier();
    GameObject* flag = GameObject::Create("Flag");
    flag->transform()->SetPosition({6, 0, -8});
    auto* pilot = soldier->gameObject()->AddComponent<WalkAutopilot>();
    pilot->WalkTo(flag->transform());
    // The flag is 10 away (6 and 8 along the axes), and the limit is 12 s. The loop also ends on
    // any state other than Walking, so the state is checked afterwards.
    for (int i = 0; i < 600 && pilot->state() == WalkState::Walking; ++i) Frames(1);
    EXPECT_EQ(pilot->state(), WalkState::Arrived);
    EXPECT_LE(pilot->remainingDistance(), pilot->arriveDistance + 0.1f);
    Frames(30);
    EXPECT_LT(Ground(soldier->velocity()), 0.05f) << "the axes were handed back";
}

TEST_F(CharacterTest, OrbitCameraSwingsBehindAMovingTargetOnlyWithAutoRotation) {
    for (bool autoRotate : {true, false}) {
        ThirdPersonController* soldier = Soldier({autoRotate ? 0.0f : 20.0f, 0.05f, 0});
        GameObject* cam = GameObject::Create("Cam");
        auto* orbit = cam->AddComponent<ThirdPersonCamera>();
        orbit->target = soldier->transform();
        orbit->autoRotate = autoRotate;
        orbit->Snap();
        // Set after Snap, so that the swing starts from this yaw whatever Snap does.
        orbit->yaw = 180.0f;  // looking at the soldier's face
        Frames(5);
        InputSystem::PushAxis("Horizontal", 1.0f);  // walks right
        Frames(150);
        InputSystem::PushAxis("Horizontal", 0.0f);
        // DeltaAngle takes the short way round, so yaws of 350 and -10 count as equal.
        const float behind = std::fabs(Mathf::DeltaAngle(orbit->yaw, soldier->transform()->eulerAngles().y));
        if (autoRotate) {
            EXPECT_LT(behind, 20.0f);
        } else {
            EXPECT_FLOAT_EQ(orbit->yaw, 180.0f);
        }
        // Both go before the next round, so that the old soldier and camera do not answer the
        // input meant for the new pair.
        Object::DestroyImmediate(cam);
        Object::DestroyImmediate(soldier->gameObject());
        Frames(5);
    }
}

}  // namespace
}  // namespace fc::test
