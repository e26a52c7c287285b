/*
 * Drives a soldier's health, kits, death, view dragging and crate pickups in simulated time. A
 * test builds its objects, runs at least a frame so that they are up, then acts on the components
 * directly or through injected touches, and runs on before reading results that take time. Kit
 * stock, missiles and cash live in saved or static state, so a test that wants its own starting
 * value sets it before the frames that use it. The drag tests add a screen size, a canvas and a
 * camera of their own and reset the global part afterwards.
 */
#include "tests/game/battle/BattleTestSupport.h"

#include "engine/input/InputSystem.h"
#include "engine/platform/Screen.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "game/battle/AddItemsInWaves.h"
#include "game/battle/CameraDragController.h"
#include "game/common/CameraShake.h"
#include "game/common/Cash.h"
#include "game/common/SaveKeys.h"

namespace fc::test {
namespace {

class SoldierTest : public BattleTest {};

// The flags exclude each other, and both false stands for the medium band. The label text is part
// of the case, so its rounding is checked along with the colours.
struct BandCase {
    float health;
    bool full, low;
    const char* text;
};

class HealthBands : public SoldierTest, public ::testing::WithParamInterface<BandCase> {};

TEST_P(HealthBands, BarAndTextColourByHealthLeft) {
    const BandCase c = GetParam();
    Soldier s = MakeSoldier();
    Run(dt);
    // The hit is worked out from the health wanted: for 69.5 left it is 100 - 69.5 = 30.5. The
    // case of 100 deals a hit of zero and must still read as full.
    s.health->TakeDamage(100.0f - c.health);
    const Color bar = s.health->healthImage->color();
    const Color text = s.health->totalHealthShowText->color();
    if (c.full) {
        EXPECT_EQ(bar, s.health->maxHealthColor);
        EXPECT_EQ(text, Color::white);
    } else if (c.low) {
        EXPECT_EQ(bar, s.health->lowHealthColor);
        EXPECT_EQ(text, s.health->lowHealthColor);
    } else {
        EXPECT_EQ(bar, s.health->mediumHealthColor);
        EXPECT_EQ(text, s.health->mediumHealthColor);
    }
    EXPECT_EQ(s.health->totalHealthShowText->text(), c.text);
    EXPECT_FLOAT_EQ(s.health->healthImage->fillAmount(), c.health / 100.0f);
}

// The values sit on the band edges: 70 is still full and 69.5 is medium, 26 is medium and 25 is
// low. Colour goes by the unrounded health, since 70 and 69.5 share a label but not a colour. The
// two halves pin the rounding: 69.5 shows 70 and 62.5 shows 62, so a half goes to the even number.
INSTANTIATE_TEST_SUITE_P(Health, HealthBands,
                         ::testing::Values(BandCase{100.0f, true, false, "100/100"}, BandCase{70.0f, true, false, "70/100"},
                                           BandCase{69.5f, false, false, "70/100"}, BandCase{26.0f, false, false, "26/100"},
                                           BandCase{25.0f, false, true, "25/100"}, BandCase{62.5f, false, false, "62/100"}));

TEST_F(SoldierTest, OneDeathEventAndThenHealthStaysAtZero) {
    Soldier s = MakeSoldier();
    int deaths = 0, damages = 0;
    s.health->onDeath.AddListener([&] { ++deaths; });
    s.health->onDamage.AddListener([&] { ++damages; });
    Run(dt);
    // 90 leaves 10, and the 15 that follows overshoots by 5. Health must stop at zero, or the
    // label and the bar would go negative. The killing hit raises the damage event as well as the
    // death event.
    s.health->TakeDamage(90.0f);
    s.health->TakeDamage(15.0f);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(damages, 2);
    EXPECT_TRUE(s.health->isDead);
    EXPECT_EQ(s.health->totalHealthShowText->text(), "0/100");
    EXPECT_FLOAT_EQ(s.health->healthImage->fillAmount(), 0.0f);
    // A hit on a dead soldier must raise neither event, or whatever listens for the death would
    // run a second time.
    s.health->TakeDamage(5.0f);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(damages, 2);
    EXPECT_FLOAT_EQ(s.health->currentHealth, 0.0f);
}

TEST_F(SoldierTest, AKitHealsALivingWoundedSoldierOnly) {
    Soldier s = MakeSoldier();
    Run(dt);
    EXPECT_EQ(s.health->reviveKits, 2) << "a first launch has two kits";
    EXPECT_EQ(s.kits->text(), "2");
    s.health->UseReviveKit();
    EXPECT_EQ(s.health->reviveKits, 2) << "full health: nothing";
    // The default stock is not written out by starting up or by a refused kit; the key appears
    // once the stock changes.
    EXPECT_FALSE(PlayerPrefs::HasKey(SaveKeys::TotalHealthKits));
    s.health->TakeDamage(1.0f);
    s.health->UseReviveKit();
    EXPECT_FLOAT_EQ(s.health->currentHealth, 100.0f);
    EXPECT_EQ(s.health->reviveKits, 1);
    EXPECT_EQ(PlayerPrefs::GetInt(SaveKeys::TotalHealthKits), 1);
    // The flag refuses a kit even to a wounded soldier. Health therefore stays at 50, which is why
    // the next hit of 50 kills.
    s.health->canRevive = false;
    s.health->TakeDamage(50.0f);
    s.health->UseReviveKit();
    EXPECT_EQ(s.health->reviveKits, 1);
    // Allowed again before the fatal hit, so the refusal below can come from the death alone and
    // not from the flag.
    s.health->canRevive = true;
    s.health->TakeDamage(50.0f);
    s.health->UseReviveKit();
    EXPECT_EQ(s.health->reviveKits, 1) << "a kit does not bring back the dead";
    EXPECT_TRUE(s.health->isDead);
}

// Nothing is saved yet, so the sums must begin at the defaults: 2 + 1 = 3 kits and 3 + 1 = 4
// missiles. Reading a missing key as zero would save 1 and wipe out the starting stock.
TEST_F(SoldierTest, AddingKitsOrMissilesStartsFromTheirDefaultStock) {
    Soldier s = MakeSoldier();
    Run(dt);
    s.health->AddReviveKit(1);
    EXPECT_EQ(PlayerPrefs::GetInt(SaveKeys::TotalHealthKits), 3);
    EXPECT_EQ(s.kits->text(), "3");
    EXPECT_TRUE(logs.Contains("Added 1 Health Kit. Total: 3"));
    s.missiles->AddMissiles(1);
    EXPECT_EQ(PlayerPrefs::GetInt(SaveKeys::TotalMissiles), 4);
    EXPECT_EQ(s.missiles->Missiles(), 4);
}

TEST_F(SoldierTest, TheKitButtonsFollowTheStock) {
    GameObject* adButton = GameObject::Create("KitAdButton");
    auto* useButton = GameObject::Create<RectTransform>("UseKitButton")->AddComponent<Button>();
    // Saved before the soldier is made, so it starts with one kit in place of the default two and
    // a single use empties the stock.
    PlayerPrefs::SetInt(SaveKeys::TotalHealthKits, 1);
    Soldier s = MakeSoldier([&](Soldier& m) {
        m.fps->healthAdButton = adButton;
        m.fps->useHealthKitButton = useButton;
    });
    Run(2 * dt);
    EXPECT_TRUE(useButton->gameObject()->activeSelf());
    EXPECT_FALSE(adButton->activeSelf());
    // The wound comes first because a kit is refused at full health, and the stock would then stay
    // at 1.
    s.health->TakeDamage(30.0f);
    useButton->onClick.Invoke();
    Run(dt);
    EXPECT_EQ(s.kits->text(), "0");
    EXPECT_FALSE(useButton->gameObject()->activeSelf());
    EXPECT_TRUE(adButton->activeSelf());
}

TEST_F(SoldierTest, WithRewardedAdsOffTheAdKitComesAtOnce) {
    InstallAds({});
    Soldier s = MakeSoldier();
    Run(dt);
    s.health->GetKitWithAd();
    EXPECT_EQ(s.health->reviveKits, 3);
    EXPECT_EQ(sdk->Calls("Show", AdKind::Rewarded).size(), 0u);
}

TEST_F(SoldierTest, WithRewardedAdsOnTheKitComesOnlyWithTheReward) {
    InstallRewardedAds({&CallAds::rewards});
    Soldier s = MakeSoldier();
    Run(dt);
    // Holds the ad open until FinishShownAd, which leaves a stretch of frames in which a kit
    // granted too early would show.
    sdk->SetCompleteInstantly(false);
    s.health->GetKitWithAd();
    Run(4 * dt);
    EXPECT_EQ(s.health->reviveKits, 2) << "nothing before the reward";
    ASSERT_TRUE(sdk->FinishShownAd(/*watchedToEnd=*/true));
    // The kit need not arrive in the frame the ad closes, so the reward gets some time to come
    // through.
    Run(0.6f);
    EXPECT_EQ(s.health->reviveKits, 3);
    EXPECT_EQ(PlayerPrefs::GetInt(SaveKeys::TotalHealthKits), 3);
}

TEST_F(SoldierTest, DeathFadesTheSoundAndFailsTheLevelOnceWhileSwitchedOff) {
    // The setup callback fills these in by reference while MakeSoldier runs, so they have to be
    // declared ahead of it.
    GunRig rig;
    CapsuleCollider* collider = nullptr;
    CameraShake* shake = nullptr;
    Manager* manager = GameObject::Create("Manager")->AddComponent<Manager>();
    Soldier s = MakeSoldier([&](Soldier& m) {
        rig = PlayerGun(m.fps);
        m.fps->weaponManagers = {rig.gun};
        collider = m.fps->gameObject()->AddComponent<CapsuleCollider>();
        m.fps->ownCollider = collider;
        shake = m.camera->gameObject()->AddComponent<CameraShake>();
        m.fps->manager = manager;
    });
    Cash::Set(100);
    Run(dt);
    s.health->TakeDamage(200.0f);
    EXPECT_FALSE(s.fps->enabled());
    EXPECT_FALSE(rig.gun->enabled());
    EXPECT_FALSE(collider->enabled());
    EXPECT_FALSE(shake->enabled());
    // The fade has to carry on although the soldier's component was disabled by the death. Volume
    // is about half after 2 seconds, and by 4.1 seconds it is zero and the level has failed, once.
    Run(2.0f);
    EXPECT_NEAR(AudioListener::volume, 0.5f, 0.02f);
    EXPECT_EQ(manager->failCount, 0);
    Run(2.1f);
    EXPECT_EQ(manager->failCount, 1);
    EXPECT_FLOAT_EQ(AudioListener::volume, 0.0f);
    s.fps->StartCoroutine(s.fps->DeathSoundLower());  // a second fade changes nothing
    Run(4.5f);
    // From 100 to -200 is a single drop of 300. The 4.5 seconds let the second fade run out, so a
    // second charge would show as a lower balance.
    EXPECT_EQ(Cash::Balance(), -200);
}

// ---- looking around ----

class DragTest : public SoldierTest {
protected:
    DragTest() {
        Screen::SetSize(1280, 720);
        InputSystem::Reset();
        // Lives until the end of the constructor, so it still covers the lines that fill in the
        // controller's fields.
        ActivationBatch batch;
        GameObject* canvas = GameObject::Create<RectTransform>("Hud");
        canvas->AddComponent<Canvas>();
        GameObject* area = GameObject::Create<RectTransform>("DragArea", canvas);
        dynamic_cast<RectTransform*>(area->transform())->Stretch();
        GameObject* fire = GameObject::Create<RectTransform>("FireButton", canvas);
        auto* fireRect = dynamic_cast<RectTransform*>(fire->transform());
        fireRect->SetSizeDelta({200.0f, 200.0f});
        fireRect->SetAnchoredPosition({500.0f, -200.0f});  // right of the centre, low: x 1040..1240, y 60..260
        GameObject* mount = GameObject::Create("Soldier");
        camera = GameObject::Create("PlayerCamera", mount)->transform();
        drag = mount->AddComponent<CameraDragController>();
        drag->dragArea = area->AddComponent<Image>();
        drag->stopDragButtons = {fireRect};
        drag->cameraTransform = camera;
    }
    // Screen size and input are static and outlast the fixture; without the resets the next test
    // would inherit them.
    ~DragTest() override {
        InputSystem::Reset();
        Screen::Reset();
    }
    // The run is twice as long as the touch, so the finger is lifted before a following drag
    // begins.
    void Drag(float x1, float y1, float x2, float y2) {
        InputSystem::InjectTouchDrag(x1, y1, x2, y2, 0.25f);
        Run(0.5f);
    }

    Transform* camera = nullptr;
    CameraDragController* drag = nullptr;
};

TEST_F(DragTest, AFingerTurnsTheViewByItsSensitivity) {
    Run(dt);
    // 200 pixels right give 30 degrees of yaw in x, and 100 pixels up give 15 of pitch in y: 0.15
    // degrees a pixel.
    Drag(400.0f, 300.0f, 600.0f, 400.0f);
    EXPECT_NEAR(drag->targetRotation.x, 30.0f, 1e-3f);
    EXPECT_NEAR(drag->targetRotation.y, 15.0f, 1e-3f);
    // currentRotation trails targetRotation, so the camera needs more time to catch up.
    Run(0.5f);
    EXPECT_NEAR(drag->currentRotation.x, 30.0f, 0.05f);
    const Vector3 look = camera->forward();
    EXPECT_GT(look.x, 0.0f) << "turned right";
    EXPECT_GT(look.y, 0.0f) << "and up";
}

TEST_F(DragTest, PitchStopsAtItsLimitsAndYawDoesNot) {
    Run(dt);
    // 600 pixels up would be 90 degrees, which is cut to 60.
    Drag(300.0f, 100.0f, 300.0f, 700.0f);
    EXPECT_FLOAT_EQ(drag->targetRotation.y, 60.0f);
    // One drag of 650 pixels down is 97.5 degrees and gets from 60 to just -37.5. The second one
    // is needed to run into the limit at -45.
    Drag(300.0f, 700.0f, 300.0f, 50.0f);
    Drag(300.0f, 700.0f, 300.0f, 50.0f);
    EXPECT_FLOAT_EQ(drag->targetRotation.y, -45.0f);
    // Three drags of 800 pixels add 120 degrees each. The sum must stay at 360 and not wrap round
    // to 0.
    for (int i = 0; i < 3; ++i) Drag(100.0f, 400.0f, 900.0f, 400.0f);
    EXPECT_NEAR(drag->targetRotation.x, 360.0f, 1e-2f);
}

TEST_F(DragTest, ADragThatStartsOnAButtonNeverTurnsTheView) {
    Run(dt);
    // Starts inside the fire button and ends well outside it: the starting point decides for the
    // whole drag.
    Drag(1100.0f, 100.0f, 500.0f, 400.0f);
    EXPECT_EQ(drag->targetRotation, Vector2::zero);
    EXPECT_FALSE(drag->CanStartDragAt({1100.0f, 100.0f}));
    EXPECT_TRUE(drag->CanStartDragAt({1000.0f, 100.0f}));
}

TEST_F(DragTest, TheDragPlannedTowardsAPointLandsTheViewOnIt) {
    Run(dt);
    // Behind the left shoulder and slightly up. At 0.15 degrees a pixel, 140 degrees take about
    // 933 pixels, which one drag can cover on a screen 1280 wide.
    const Vector3 point = camera->position() + Quaternion::Euler(-10.0f, -140.0f, 0.0f) * Vector3::forward * 30.0f;
    Vector2 start;
    ASSERT_TRUE(drag->FindDragStart(start));
    const Vector2 move = drag->DragTowards(point);
    Drag(start.x, start.y, start.x + move.x, start.y + move.y);
    Run(0.5f);
    EXPECT_LT(Vector3::Angle(camera->forward(), (point - camera->position()).normalized()), 0.1f);
}

// ---- pickups ----

TEST_F(SoldierTest, ShootingACrateGrantsItsKitEvenWithAnEnemyBullet) {
    Soldier s = MakeSoldier();
    GameObject* crate = Target("KitCrate", {0.0f, 0.0f, 5.0f});
    auto* pickup = crate->AddComponent<AddItemsInWaves>();
    pickup->fps = s.fps;
    pickup->addHealthKits = true;
    pickup->healthKitQuantity = 2;
    pickup->text = Label("CrateText");
    auto pool = BulletPool(false);
    Run(dt);
    EXPECT_EQ(pickup->text->text(), "Health Kit +2");
    pool->Spawn(Vector3::zero, Quaternion::identity)->GetComponent<Bullet>()->Initialize(Vector3::forward, 50.0f, 10.0f, nullptr);
    Run(0.3f);
    EXPECT_FALSE(crate->activeSelf());
    // The default 2 plus the crate's 2.
    EXPECT_EQ(s.health->reviveKits, 4);
}

}  // namespace
}  // namespace fc::test
