/*
 * Checks the player's gun and the enemy gun: ammunition, timing, spread, recoil, zoom, sight and
 * the on-screen counters. Most tests build a gun, step a frame so that it has started, then write
 * its state or pull the trigger and step on to read the outcome. The player gun's numbers hang
 * together: a magazine of 30, a reserve of 300, 0.1 s between shots and a 2 s reload. Shots and
 * reloads fall on frame boundaries, so the time checks leave room for a frame or so.
 */
#include "tests/game/battle/BattleTestSupport.h"

#include "engine/math/Mathf.h"
#include "game/battle/PooledObject.h"

#include <algorithm>

namespace fc::test {
namespace {

class GunTest : public BattleTest {
protected:
    // Bullets of the gun's pool in flight, as directions.
    static std::vector<Vector3> FlyingDirections() {
        std::vector<Vector3> out;
        // Pooled bullets can be in the scene without flying, so enabled() is what tells the two
        // apart.
        for (Bullet* b : GameObject::FindObjectsOfType<Bullet>()) {
            if (b->enabled()) out.push_back(b->direction);
        }
        return out;
    }
};

// Rounds are neither made nor lost: magazine plus reserve is the same before and after in each
// row.
struct ReloadCase {
    int magazine, reserve;
    bool reloads;
    int magazineAfter, reserveAfter;
};

class ReloadTable : public GunTest, public ::testing::WithParamInterface<ReloadCase> {};

TEST_P(ReloadTable, MovesWhatTheReserveAllows) {
    const ReloadCase c = GetParam();
    GunRig rig = PlayerGun();
    Run(dt);
    rig.gun->currentMagazine = c.magazine;
    rig.gun->currentAmmo = c.reserve;
    rig.gun->StartReload();
    EXPECT_EQ(rig.gun->isReloading, c.reloads);
    Run(1.0f);
    EXPECT_EQ(rig.gun->currentMagazine, c.magazine) << "nothing moves before the reload time";
    // Were the reload restarted here, it would end at 3 s and the checks at 2.1 s would fail.
    rig.gun->StartReload();  // refused while one runs
    Run(1.1f);
    EXPECT_FALSE(rig.gun->isReloading);
    EXPECT_EQ(rig.gun->currentMagazine, c.magazineAfter);
    EXPECT_EQ(rig.gun->currentAmmo, c.reserveAfter);
}

// The amount moved is the smaller of the free room and the reserve: with 5 in the magazine and 10
// in reserve, min(25, 10) = 10, giving 15 and 0.
INSTANTIATE_TEST_SUITE_P(Gun, ReloadTable,
                         ::testing::Values(ReloadCase{5, 10, true, 15, 0},     // the reserve runs out
                                           ReloadCase{0, 300, true, 30, 270},  // a full magazine
                                           ReloadCase{30, 300, false, 30, 300},  // full: no reload
                                           ReloadCase{12, 0, false, 12, 0},      // nothing to load
                                           ReloadCase{29, 1, true, 30, 0}));

TEST_F(GunTest, ThirtyShotsEmptyTheMagazineAndStartTheReloadAtOnce) {
    GunRig rig = PlayerGun();
    Run(dt);
    rig.gun->ToogleFiring(true);
    float waited = RunUntil([&] { return rig.gun->currentMagazine == 0; }, 5.0f);
    // No further frame is run after the last shot, so the reload must begin in the frame that
    // empties the magazine.
    EXPECT_TRUE(rig.gun->isReloading);
    // 29 gaps of the fire rate, each ending on the first frame past it.
    EXPECT_GE(waited, 29 * 0.1f);
    EXPECT_LE(waited, 29 * (0.1f + dt) + dt);
    // The reserve is charged at the end of the reload, so it is still full here.
    EXPECT_EQ(rig.gun->currentAmmo, 300);
    // An empty magazine and a pulled trigger: after the reload it fires on.
    Run(2.1f);
    EXPECT_LT(rig.gun->currentMagazine, 30);
    EXPECT_EQ(rig.gun->currentAmmo, 270);
}

TEST_F(GunTest, HeldTriggerKeepsTheFireRateUnderUnevenFrames) {
    GunRig rig = PlayerGun();
    Run(dt);
    rig.gun->ToogleFiring(true);
    // The zero-length frame lets no time pass, so it must not yield another shot.
    const float frames[] = {0.013f, 0.031f, 0.007f, 0.049f, 0.02f, 0.0f, 0.061f};
    std::vector<float> shotTimes;
    int lastMagazine = rig.gun->currentMagazine;
    float longest = 0.0f;
    // Stopping at 25 shots keeps clear of the end of the 30-round magazine, where a reload would
    // put a 2 s gap among the times.
    for (int i = 0; i < 200 && shotTimes.size() < 25; ++i) {
        const float frame = frames[i % 7];
        longest = std::max(longest, frame);
        engine.Frame(frame);
        if (rig.gun->currentMagazine < lastMagazine) shotTimes.push_back(Time::time);
        lastMagazine = rig.gun->currentMagazine;
    }
    ASSERT_GE(shotTimes.size(), 20u);
    for (std::size_t i = 1; i < shotTimes.size(); ++i) {
        const float gap = shotTimes[i] - shotTimes[i - 1];
        EXPECT_GE(gap, 0.1f - 1e-4f) << "shot " << i;
        // The longest frame is 0.061 s, so a gap may reach 0.161 s; more would mean that a frame
        // passed with a shot already due.
        EXPECT_LT(gap, 0.1f + longest + 1e-4f) << "shot " << i << " came a frame late";
    }
}

TEST_F(GunTest, FirstShotGoesStraightThenTheConeIsHalfADegreeAndDecays) {
    GunRig rig = PlayerGun();
    Run(dt);
    rig.gun->ToogleFiring(true);
    Run(dt);
    std::vector<Vector3> first = FlyingDirections();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_LT(Vector3::Angle(first[0], Vector3::forward), 1e-3f);
    // The spread grows after the shot has left, which is why the first bullet flies straight and
    // later ones need not.
    EXPECT_FLOAT_EQ(rig.gun->currentSpread, 0.5f);
    Run(1.0f);
    float widest = 0.0f;
    for (const Vector3& d : FlyingDirections()) {
        const float angle = Vector3::Angle(d, Vector3::forward);
        EXPECT_LE(angle, 0.5f + 1e-3f);
        widest = std::max(widest, angle);
    }
    EXPECT_GT(widest, 0.05f) << "later shots spread";
    rig.gun->ToogleFiring(false);
    // Both checks fit a steady fall of 10 degrees per second: 0.5 - 0.02 * 10 = 0.3, and 0.03 s
    // more reaches zero.
    engine.Frame(0.02f);
    EXPECT_NEAR(rig.gun->currentSpread, 0.3f, 1e-4f);
    engine.Frame(0.03f);
    EXPECT_NEAR(rig.gun->currentSpread, 0.0f, 1e-6f) << "no spread 0.05 s after release";
}

TEST_F(GunTest, RecoilReturnsThroughTheShortAngleAndEndsAtRest) {
    GunRig rig = PlayerGun();
    Run(dt);
    float farthest = 0.0f;
    rig.gun->ToogleFiring(true);
    for (int i = 0; i < 40; ++i) {
        engine.Frame(dt);
        const Vector3 e = rig.model->localEulerAngles();
        // Angles are measured from zero the short way, so 359 counts as 1. A return that blended
        // raw angles would pass through 180 and break the bound below.
        farthest = std::max({farthest, std::fabs(Mathf::DeltaAngle(0.0f, e.x)), std::fabs(Mathf::DeltaAngle(0.0f, e.y)),
                             std::fabs(Mathf::DeltaAngle(0.0f, e.z))});
    }
    EXPECT_GT(farthest, 1.0f) << "the gun kicks";
    EXPECT_LE(farthest, 2.0f * 1.2f + 0.01f) << "and never spins the long way round";
    rig.gun->ToogleFiring(false);
    Run(1.0f);
    EXPECT_EQ(rig.model->localPosition(), Vector3::zero);
    EXPECT_LT(Quaternion::Angle(rig.model->localRotation(), Quaternion::identity), 0.01f);
}

TEST_F(GunTest, AmmunitionHudCountsAndColoursTheMagazine) {
    Soldier s = MakeSoldier();
    GunRig rig = PlayerGun(s.fps);
    Run(dt);
    EXPECT_EQ(s.current->text(), "30");
    EXPECT_EQ(s.reserve->text(), "300");
    EXPECT_EQ(s.timer->text(), "30/30");
    struct Band {
        int magazine;
        Color colour;
    };
    const FirstPersonController& f = *s.fps;
    // The rows sit on both sides of each limit: 18/30 = 0.6 is already medium and 9/30 = 0.3
    // already low, while 19 and 10 still belong to the band above.
    for (const Band& b : {Band{19, f.fullColor}, Band{18, f.mediumColor}, Band{10, f.mediumColor},
                          Band{9, f.lowColor}, Band{0, f.lowColor}}) {
        rig.gun->currentMagazine = b.magazine;
        // The magazine was written directly, so the display has to be told.
        rig.gun->OnAmmoChanged();
        EXPECT_EQ(s.bar->color(), b.colour) << b.magazine << "/30";
        EXPECT_FLOAT_EQ(s.bar->fillAmount(), static_cast<float>(b.magazine) / 30.0f);
    }
}

TEST_F(GunTest, ReloadCountsDownOnTheHudThenShowsTheMagazineAgain) {
    Soldier s = MakeSoldier();
    GunRig rig = PlayerGun(s.fps);
    GameObject* aim = GameObject::Create("UiAim");
    GameObject* folder = GameObject::Create("ReloadFolder");
    folder->SetActive(false);
    s.fps->uiAim = aim;
    s.fps->reloadTimerTextFolder = folder;
    Run(dt);
    rig.gun->currentMagazine = 4;
    rig.gun->StartReload();
    // No frame is stepped in between: StartReload itself has to swap the aim for the timer.
    EXPECT_FALSE(aim->activeSelf());
    EXPECT_TRUE(folder->activeSelf());
    EXPECT_EQ(s.bar->color(), Color(0.0f, 0.0f, 1.0f, 1.0f));
    Run(0.5f);
    EXPECT_EQ(s.timer->text(), "1.5s");
    // The bar fills as the reload runs: 0.5 s of 2 s is a quarter.
    EXPECT_NEAR(s.bar->fillAmount(), 0.25f, 0.01f);
    Run(1.453125f);  // 1.953 s in: less than a twentieth left
    EXPECT_EQ(s.timer->text(), "0.0s");
    Run(0.1f);
    EXPECT_EQ(s.timer->text(), "30/30");
    EXPECT_TRUE(aim->activeSelf());
    EXPECT_FALSE(folder->activeSelf());
    EXPECT_EQ(s.bar->color(), s.fps->fullColor);
}

TEST_F(GunTest, ReloadTextHasOneDecimalAndNeverANegativeZero) {
    char buffer[16];
    EXPECT_EQ(WeaponManager::ReloadText(1.5f, buffer), "1.5s");
    EXPECT_EQ(WeaponManager::ReloadText(0.04f, buffer), "0.0s");
    // Plain formatting to one decimal would print a minus sign before the zero here.
    EXPECT_EQ(WeaponManager::ReloadText(-0.0001f, buffer), "0.0s");
    EXPECT_EQ(WeaponManager::ReloadText(2.0f, buffer), "2.0s");
}

TEST_F(GunTest, ZoomNarrowsToTheSliderMinimumAndTheSliderTopEndsIt) {
    Soldier s = MakeSoldier();
    GunRig rig = PlayerGun(s.fps);
    rig.gun->gunZoomZPos = 0.2f;
    s.fps->weaponManagers = {rig.gun};
    s.zoom->gameObject()->SetActive(false);
    Run(dt);
    s.zoom->onValueChanged.AddListener([&](float v) { rig.gun->AdjustZoomValue(v); });
    s.zoom->SetMinValue(rig.gun->zoomValue);
    rig.gun->ToogleZoom();
    EXPECT_TRUE(rig.gun->usingZoom);
    EXPECT_FLOAT_EQ(s.camera->fieldOfView, 35.0f) << "25 is below the slider; it holds at its minimum";
    EXPECT_TRUE(s.zoom->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(rig.model->localPosition().z, 0.2f);
    s.zoom->SetValue(47.5f);
    EXPECT_FLOAT_EQ(s.camera->fieldOfView, 47.5f);
    // 47.5 is halfway between 35 and 60, so the gun sits at half of gunZoomZPos: 0.2 * 0.5 = 0.1.
    EXPECT_NEAR(rig.model->localPosition().z, 0.1f, 1e-5f);
    // The top of the range ends the zoom without a call to ToogleZoom.
    s.zoom->SetValue(60.0f);
    EXPECT_FALSE(rig.gun->usingZoom);
    EXPECT_FLOAT_EQ(s.camera->fieldOfView, 60.0f);
    EXPECT_FALSE(s.zoom->gameObject()->activeSelf());
}

TEST_F(GunTest, AGunSwitchedOffMidReloadCanReloadAgainWhenBack) {
    GunRig rig = PlayerGun();
    Run(dt);
    rig.gun->currentMagazine = 3;
    rig.gun->StartReload();
    Run(0.5f);
    rig.gun->gameObject()->SetActive(false);
    Run(2.0f);
    rig.gun->gameObject()->SetActive(true);
    // The flag must be cleared with the cut-off reload, because StartReload is refused while one
    // counts as running.
    EXPECT_FALSE(rig.gun->isReloading);
    EXPECT_EQ(rig.gun->currentMagazine, 3) << "the cut-off reload moved nothing";
    rig.gun->StartReload();
    Run(2.1f);
    EXPECT_EQ(rig.gun->currentMagazine, 30);
}

TEST_F(GunTest, EmptyTriggerPullClicksAndReloadsWithoutFiring) {
    GunRig rig = PlayerGun();
    rig.gun->gunAudioSource = rig.gun->gameObject()->AddComponent<AudioSource>();
    rig.gun->emptySound = Clip("gun_empty");
    Run(dt);
    rig.gun->currentMagazine = 0;
    rig.gun->ToogleFiring(true);
    EXPECT_FALSE(rig.gun->isFiring);
    EXPECT_TRUE(rig.gun->isReloading);
    EXPECT_TRUE(rig.gun->gunAudioSource->isPlaying());
    rig.gun->ToogleFiring(true);  // during the reload: nothing
    EXPECT_FALSE(rig.gun->isFiring);
}

// ---- enemy gun ----

class EnemyGunTest : public GunTest {
protected:
    // Places the gun on +z facing back at the origin, where the tests put their player. The batch
    // keeps it asleep until the pool and the target are set.
    EnemyWeaponManager* EnemyGun(GameObject* player, float distance) {
        ActivationBatch batch;
        GameObject* go = GameObject::Create("EnemyGun");
        go->SetLayer(BattleLayers::Enemy);
        go->transform()->SetPosition({0.0f, 0.0f, distance});
        go->transform()->SetRotation(Quaternion::LookRotation(Vector3::back));
        auto* gun = go->AddComponent<EnemyWeaponManager>();
        gun->bulletPrefab = BulletPool(false);
        gun->target = player->transform();
        return gun;
    }
};

TEST_F(EnemyGunTest, BurstsOfThreeAFifthApartThenAPause) {
    GameObject* player = Target("Player", {0.0f, 0.0f, 0.0f}, "Player", BattleLayers::Player, 1000.0f);
    EnemyWeaponManager* gun = EnemyGun(player, 10.0f);
    std::vector<float> shots;
    int magazine = 30;
    Run(dt);
    for (int i = 0; i < 64 * 5; ++i) {
        engine.Frame(dt);
        if (gun->currentMagazine < magazine) shots.push_back(Time::time);
        magazine = gun->currentMagazine;
    }
    ASSERT_GE(shots.size(), 6u);
    for (int burst = 0; burst < 2; ++burst) {
        // Shots 0 to 2 are the first burst and 3 to 5 the second, which is why six shots are
        // required above.
        const std::size_t b = static_cast<std::size_t>(burst) * 3;
        EXPECT_NEAR(shots[b + 1] - shots[b], 0.2f, dt + 1e-4f);
        EXPECT_NEAR(shots[b + 2] - shots[b + 1], 0.2f, dt + 1e-4f);
    }
    EXPECT_GE(shots[3] - shots[2], 1.2f - 1e-4f);
    // The 1.2 s pause can stretch by up to 0.3 s until sight is tested again, plus two frames:
    // about 1.53 s in all.
    EXPECT_LT(shots[3] - shots[2], 1.2f + 0.3f + 2 * dt) << "the next sight test finds the target again";
}

TEST_F(EnemyGunTest, ABurstStopsWhenTheSightIsBlocked) {
    GameObject* player = Target("Player", {0.0f, 0.0f, 0.0f}, "Player", BattleLayers::Player, 1000.0f);
    EnemyWeaponManager* gun = EnemyGun(player, 10.0f);
    RunUntil([&] { return gun->isInBurst; }, 2.0f);
    ASSERT_TRUE(gun->isInBurst);
    const int before = gun->currentMagazine;
    Target("Wall", {0.0f, 0.0f, 5.0f});
    // Shots are 0.2 s apart, so 0.5 s leaves room for two more; a drop of one at most shows that
    // the burst was cut short.
    Run(0.5f);
    EXPECT_FALSE(gun->isInBurst);
    EXPECT_GE(gun->currentMagazine, before - 1) << "at most the shot already due";
    EXPECT_FALSE(gun->canSeeTarget);
}

TEST_F(EnemyGunTest, NoSightBeyondTheShootingDistance) {
    GameObject* player = Target("Player", {0.0f, 0.0f, 0.0f}, "Player", BattleLayers::Player, 1000.0f);
    EnemyWeaponManager* gun = EnemyGun(player, 25.0f);
    Run(1.0f);
    EXPECT_FALSE(gun->canSeeTarget);
    EXPECT_EQ(gun->currentMagazine, 30);
    // The player stays at 25 m, so the raised limit alone has to bring him into sight, and on a
    // gun that is already running.
    gun->maxShootingDistance = 30.0f;
    Run(1.0f);
    EXPECT_TRUE(gun->canSeeTarget);
    EXPECT_LT(gun->currentMagazine, 30);
}

}  // namespace
}  // namespace fc::test
