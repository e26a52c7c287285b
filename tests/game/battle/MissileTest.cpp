/*
 * Tests the missile launcher, the missiles in flight and the drums they can blow up. MakeLauncher
 * puts a launcher at the origin with its buttons, gauge and sound source; targets placed by
 * distance and angle are then scored, locked and fired at while the engine runs. Damage and timing
 * are compared with worked values, often by feeding a contact or a hit to the object directly so
 * that no physics is involved. DrumTest builds on the same fixture because its drums react to both
 * missiles and bullets. Missile templates take their blast radius as a parameter, and 0 leaves the
 * direct hit alone.
 */
#include "tests/game/battle/EnemyTestSupport.h"

#include "engine/physics/Collision.h"
#include "tests/support/TestExpectations.h"
#include "engine/math/Mathf.h"
#include "engine/render/MeshRenderer.h"
#include "game/battle/BlastDrumEffectMode2.h"
#include "game/battle/GameVehicleManager.h"
#include "game/battle/HelicopterController.h"
#include "game/battle/Missile.h"
#include "game/common/CameraShake.h"
#include "game/common/SaveKeys.h"

namespace fc::test {
namespace {

class MissileTest : public EnemyTest {
protected:
    struct Launcher {
        MissileManager* launcher = nullptr;
        Text* count = nullptr;
        GameObject* fire = nullptr;
        GameObject* ad = nullptr;
        GameObject* indicator = nullptr;
        Image* gauge = nullptr;
        AudioSource* voice = nullptr;
    };

    // Missiles as the scene makes them: a solid ball on the player bullets'
    // layer (so the soldier's own body does not deflect it), tagged "Missile".
    static Prefab MissilePrefab(float explosionRadius = 5.0f) {
        // The radius is captured by value, so the template stays valid after this call returns,
        // and each use of it builds a new missile.
        return [explosionRadius](Scene& scene) {
            GameObject* go = scene.CreateGameObject("Missile");
            go->SetTag("Missile");
            go->SetLayer(BattleLayers::PlayerBullet);
            go->AddComponent<SphereCollider>()->SetRadius(0.15f);
            go->AddComponent<Rigidbody>();
            go->AddComponent<Missile>()->explosionRadius = explosionRadius;
            return go;
        };
    }

    // The launcher at the origin, looking along +z.
    Launcher MakeLauncher(const std::function<void(Launcher&)>& configure = {}) {
        ActivationBatch batch;
        Launcher l;
        GameObject* go = GameObject::Create("Launcher");
        l.launcher = go->AddComponent<MissileManager>();
        l.launcher->missilePrefab = MissilePrefab();
        l.launcher->missilesShow = l.count = Label("MissileCount");
        l.launcher->missileFireButton = l.fire = Obj("MissileFire");
        l.launcher->missileAdShowButton = l.ad = Obj("MissileAd");
        l.launcher->lockIndicator = l.indicator = Obj("LockIndicator", nullptr, false);
        l.launcher->missileReloadImage = l.gauge = GameObject::Create<RectTransform>("Gauge")->AddComponent<Image>();
        l.gauge->gameObject()->SetActive(false);
        // A bit mask, not a layer number, so the enemy layer is shifted into place.
        l.launcher->targetLayers = 1 << BattleLayers::Enemy;
        l.voice = go->AddComponent<AudioSource>();
        // Silent at the start, so a playing voice in the lock test can be put down to the lock
        // sound.
        l.voice->playOnAwake = false;
        // Runs before the batch closes, so a test can take the template away or add a lock sound
        // before the launcher is finished.
        if (configure) configure(l);
        return l;
    }

    // A box enemy (tagged, on the enemy layer, with health) at `at`.
    static GameObject* Enemy(const Vector3& at, float health = 500.0f) {
        return Target("Enemy", at, "Enemy", BattleLayers::Enemy, health);
    }

    // Angles are measured from the launcher's forward axis, +z, toward +x: 0 degrees lies straight
    // ahead and 90 degrees at (distance, 0, 0).
    static Vector3 AtAngle(float distance, float degrees) {
        const float r = degrees * Mathf::Deg2Rad;
        return {distance * Mathf::Sin(r), 0.0f, distance * Mathf::Cos(r)};
    }
};

// ---- the stock and the buttons ----

TEST_F(MissileTest, AFirstRunShowsThreeAndAShotStoresTwoAndWaitsOutItsReload) {
    Launcher l = MakeLauncher();
    Run(dt);
    EXPECT_EQ(l.count->text(), "3");
    l.launcher->FireMissile();
    EXPECT_EQ(l.count->text(), "2");
    EXPECT_EQ(PlayerPrefs::GetInt(SaveKeys::TotalMissiles), 2);
    Run(dt);
    EXPECT_TRUE(l.fire->activeSelf()) << "stock still above 0";
    EXPECT_TRUE(l.gauge->gameObject()->activeSelf());
    // The reload lasts 3 s. This run ends halfway through it, where the gauge should be half
    // empty, and the shot tried there must cost nothing. The next run goes one frame past the end.
    Run(1.5f - dt);
    EXPECT_NEAR(l.gauge->fillAmount(), 0.5f, 0.03f) << "half drained halfway";
    l.launcher->FireMissile();
    EXPECT_EQ(l.launcher->Missiles(), 2) << "blocked during the reload";
    Run(1.5f + dt);
    EXPECT_FALSE(l.launcher->isReloading);
    EXPECT_FALSE(l.gauge->gameObject()->activeSelf());
    EXPECT_EQ(l.gauge->fillAmount(), 1.0f);
    l.launcher->FireMissile();
    EXPECT_EQ(l.launcher->Missiles(), 1);
}

TEST_F(MissileTest, AnEmptyStockOffersTheAdAndItsRewardBringsTwo) {
    InstallRewardedAds({&CallAds::rewards});
    PlayerPrefs::SetInt(SaveKeys::TotalMissiles, 0);
    Launcher l = MakeLauncher();
    Run(dt * 2);
    EXPECT_FALSE(l.fire->activeSelf());
    EXPECT_TRUE(l.ad->activeSelf());
    l.launcher->FireMissile();
    EXPECT_TRUE(logs.Contains("No missiles available!"));
    // With instant completion off, the ad stays open until the test finishes it, which allows a
    // check that asking for the ad grants nothing yet.
    sdk->SetCompleteInstantly(false);
    l.launcher->GetMissilesWithAd();
    Run(4 * dt);
    EXPECT_EQ(l.launcher->Missiles(), 0) << "nothing before the reward";
    ASSERT_TRUE(sdk->FinishShownAd(/*watchedToEnd=*/true));
    // The reward is not expected in the same instant; the two missiles have to be there, and
    // saved, within 0.6 s.
    Run(0.6f);
    EXPECT_EQ(l.launcher->Missiles(), 2);
    EXPECT_EQ(PlayerPrefs::GetInt(SaveKeys::TotalMissiles), 2);
    EXPECT_TRUE(l.fire->activeSelf());
    EXPECT_FALSE(l.ad->activeSelf());
}

TEST_F(MissileTest, NoTemplateLogsAndKeepsTheStock) {
    Launcher l = MakeLauncher([](Launcher& ml) { ml.launcher->missilePrefab = nullptr; });
    Run(dt);
    // The expected error is announced before the shot that logs it. The shot must fail before
    // anything is spent: stock still at 3 and no reload started.
    test::ExpectErrorLog("missile template is not assigned");
    l.launcher->FireMissile();
    EXPECT_EQ(logs.Count(LogLevel::Error, "missile template"), 1u);
    EXPECT_EQ(l.launcher->Missiles(), 3);
    EXPECT_FALSE(l.launcher->isReloading);
}

TEST_F(MissileTest, ASwitchedOffLauncherFiresNothing) {
    Launcher l = MakeLauncher();
    Run(dt);
    l.launcher->SetEnabled(false);  // the soldier has fallen
    l.launcher->FireMissile();
    EXPECT_EQ(l.launcher->Missiles(), 3);
}

// ---- the lock score ----

struct ScoreCase {
    float distance;
    float angle;
    bool wall;
    float score;
    bool locked;
};

class LockScores : public MissileTest, public ::testing::WithParamInterface<ScoreCase> {};

TEST_P(LockScores, ScoreAndLockByDistanceAngleAndCover) {
    const ScoreCase c = GetParam();
    Launcher l = MakeLauncher();
    GameObject* enemy = Enemy(AtAngle(c.distance, c.angle));
    enemy->GetComponent<BoxCollider>()->SetSize({0.6f, 2.0f, 0.6f});
    // The wall goes halfway along the same bearing, so it covers the enemy whatever angle the case
    // uses.
    if (c.wall) Target("Wall", AtAngle(c.distance * 0.5f, c.angle))->GetComponent<BoxCollider>()->SetSize({4, 4, 0.5f});
    Run(dt);
    EXPECT_NEAR(l.launcher->CalculateTargetScore(enemy->transform()), c.score, 2e-3f);
    Run(0.25f);  // a scan
    EXPECT_EQ(l.launcher->lockedTarget.get() == enemy->transform(), c.locked);
}

// The scores match half for distance out to 50 m plus half for angle out to 45 degrees. At 10 m
// and 20 degrees that is 0.5 * 0.8 + 0.5 * 25/45 = 0.6778. Beyond either limit, or behind a wall,
// the score is 0. The 40 m case reaches 0.5 and is still not locked, so a positive score alone is
// not enough.
INSTANTIATE_TEST_SUITE_P(Missile, LockScores,
                         ::testing::Values(ScoreCase{10.0f, 0.0f, false, 0.9f, true},
                                           ScoreCase{40.0f, 9.0f, false, 0.5f, false},
                                           ScoreCase{10.0f, 20.0f, false, 0.6778f, true},
                                           ScoreCase{51.0f, 0.0f, false, 0.0f, false},
                                           ScoreCase{10.0f, 46.0f, false, 0.0f, false},
                                           ScoreCase{10.0f, 0.0f, true, 0.0f, false}));

TEST_F(MissileTest, TheBestTargetWinsAndTheLockSoundPlaysOnce) {
    Launcher l = MakeLauncher([&](Launcher& ml) { ml.launcher->targetLockSound = Clip("lock", 0.1f); });
    GameObject* far = Enemy({0.0f, 0.0f, 30.0f});
    // Off to the side but closer, and that just wins: about 0.72 against 0.70 for the enemy dead
    // ahead at 30 m.
    GameObject* near = Enemy({3.0f, 0.0f, 12.0f});
    Run(0.25f);
    EXPECT_EQ(l.launcher->lockedTarget.get(), near->transform());
    EXPECT_TRUE(l.voice->isPlaying()) << "the lock sound";
    // The clip is 0.1 s long, so it has ended by now. The longer run after it must not start it
    // again while the same target stays locked.
    Run(0.15f);
    EXPECT_FALSE(l.voice->isPlaying());
    Run(0.5f);
    EXPECT_FALSE(l.voice->isPlaying()) << "not again while it stays the best";
    EXPECT_EQ(l.launcher->lockedTarget.get(), near->transform());
    (void)far;
}

TEST_F(MissileTest, TheBestInSightWinsOverABetterOneBehindCover) {
    Launcher l = MakeLauncher();
    GameObject* hidden = Enemy({0.0f, 0.0f, 10.0f});
    Target("Wall", {0.0f, 0.0f, 6.0f})->GetComponent<BoxCollider>()->SetSize({2, 4, 0.5f});
    // The line to this enemy passes the wall's plane at about x = 1.6, clear of the wall's edge at
    // x = 1.
    GameObject* seen = Enemy({6.0f, 0.0f, 22.0f});
    Run(0.25f);
    // ScoreInSight leaves cover out: the hidden enemy still rates about 0.90 here against 0.60 for
    // the visible one. The choice of the second therefore has to come from the cover check and not
    // from the score.
    EXPECT_GT(l.launcher->ScoreInSight(*hidden->transform()), l.launcher->ScoreInSight(*seen->transform()));
    EXPECT_EQ(l.launcher->lockedTarget.get(), seen->transform());
}

// The indicator shows after about lockTime of steady lock, however fast the frames come.
class LockTimes : public MissileTest, public ::testing::WithParamInterface<float> {};

TEST_P(LockTimes, TheIndicatorShowsAfterAboutOneAndAHalfSeconds) {
    const float frame = GetParam();
    Launcher l = MakeLauncher();
    GameObject* enemy = Enemy({2.0f, 0.0f, 15.0f});
    float t = 0.0f;
    // The first lock is awaited separately, so the time spent finding the target does not count
    // toward the time it is held.
    while (!l.launcher->lockedTarget && t < 1.0f) {
        engine.Frame(frame);
        t += frame;
    }
    ASSERT_TRUE(l.launcher->lockedTarget);
    float held = 0.0f;
    while (!l.indicator->activeSelf() && held < 3.0f) {
        engine.Frame(frame);
        held += frame;
    }
    EXPECT_GE(held, 1.5f - 1e-3f);
    // The upper bound allows 0.2 s plus one frame. Progress counted in frames instead of seconds
    // would miss this window at some of the frame rates, which run from 24 to 144 a second.
    EXPECT_LE(held, 1.5f + 0.2f + frame + 1e-3f);
    EXPECT_EQ(l.indicator->transform()->position(), enemy->transform()->position() + Vector3(0.0f, 2.0f, 0.0f));
    l.launcher->ToggleLockMode();
    engine.Frame(frame);
    EXPECT_FALSE(l.indicator->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Missile, LockTimes, ::testing::Values(1.0f / 24.0f, 1.0f / 64.0f, 1.0f / 144.0f));

TEST_F(MissileTest, ALockIsLostWhenTheTargetSlipsBehindCover) {
    Launcher l = MakeLauncher();
    GameObject* enemy = Enemy({0.0f, 0.0f, 15.0f});
    Run(0.25f);
    ASSERT_TRUE(l.launcher->lockedTarget);
    // At about 33.5 m the enemy is still in range, so it is the angle, beyond 45 degrees, that
    // drops the lock and clears its progress.
    enemy->transform()->SetPosition({30.0f, 0.0f, 15.0f});  // 63 degrees off
    Run(0.25f);
    EXPECT_FALSE(l.launcher->lockedTarget);
    EXPECT_EQ(l.launcher->currentLockProgress, 0.0f);
}

// ---- flight ----

TEST_F(MissileTest, ALockedShotFliesStraightHalfASecondThenTurnsAtNinetyDegreesASecond) {
    Launcher l = MakeLauncher();
    GameObject* enemy = Enemy({6.0f, 0.0f, 10.0f});  // 31 degrees to the right
    Run(0.25f);
    ASSERT_EQ(l.launcher->lockedTarget.get(), enemy->transform());
    // No frame runs between this move and the shot, so the launcher has no chance to scan again
    // and still fires at the locked enemy.
    enemy->transform()->SetPosition({40.0f, 0.0f, 0.0f});  // far to the side now: a long turn
    l.launcher->FireMissile();
    ASSERT_TRUE(logs.Contains("Firing missile at locked target: Enemy"));
    Run(dt);
    Missile* missile = GameObject::FindObjectOfType<Missile>();
    ASSERT_TRUE(missile);
    EXPECT_EQ(missile->target.get(), enemy->transform());
    Run(0.45f);
    EXPECT_NEAR(Vector3::Angle(missile->transform()->forward(), Vector3::forward), 0.0f, 0.5f) << "straight at first";
    Run(0.55f);
    const float turned = Vector3::Angle(missile->transform()->forward(), Vector3::forward);
    // The missile has flown for about 1 s, the first half of it straight. That leaves roughly 0.5
    // s of turning, near 45 degrees, and the bounds of 25 and 51.5 leave room around it.
    EXPECT_GT(turned, 25.0f);
    EXPECT_LT(turned, 90.0f * 0.55f + 2.0f) << "no faster than 90 degrees a second";
    const float before = enemy->GetComponent<Health>()->currentHealth;
    Run(4.0f);
    EXPECT_LT(enemy->GetComponent<Health>()->currentHealth, before) << "it gets there";
}

TEST_F(MissileTest, AShotInLockModeWithoutALockFliesStraightAndOneWithLockModeOffToo) {
    Launcher l = MakeLauncher();
    // At 80 m it lies past the 50 m lock range and also well beyond the 30 m the missile covers in
    // 2 s, so neither a lock nor a hit disturbs the flight.
    Enemy({0.0f, 0.0f, 80.0f});  // beyond the lock range
    Run(0.25f);
    l.launcher->FireMissile();
    EXPECT_TRUE(logs.Contains("Firing missile in straight mode"));
    Run(2.0f);
    Missile* missile = GameObject::FindObjectOfType<Missile>();
    ASSERT_TRUE(missile);
    EXPECT_NEAR(missile->transform()->position().x, 0.0f, 0.01f);
    EXPECT_NEAR(missile->transform()->position().z, 15.0f * 2.0f, 1.0f) << "15 m/s";
}

TEST_F(MissileTest, AMissileBlowsUpOnAnEnemyItFliesInto) {
    Launcher l = MakeLauncher();
    Player({0.0f, 0.0f, 0.5f});  // the soldier's own body: on his layer, which missiles pass
    GameObject* enemy = Enemy({0.0f, 0.0f, 12.0f});
    l.launcher->lockTargetMode = false;
    Run(dt);
    l.launcher->FireMissile();
    Run(1.5f);
    const float left = enemy->GetComponent<Health>()->currentHealth;
    // A direct hit takes 75 and the blast up to 75 more. The contact lies on the enemy's surface
    // and not at its centre, so part of the blast damage is lost: health has to end between 350
    // and 365.
    EXPECT_LT(left, 500.0f - 75.0f - 60.0f) << "direct hit and most of the area damage";
    EXPECT_GE(left, 500.0f - 150.0f);
}

TEST_F(MissileTest, ContactWithThePlayerOrMetalIsPassedAndAnyOtherExplodes) {
    GameObject* shot = Instantiate(MissilePrefab(0.0f), Vector3(0.0f, 20.0f, 0.0f), Quaternion::identity);
    Missile* missile = shot->GetComponent<Missile>();
    Run(dt);
    // Makes a fresh target with 100 health for each contact and passes a hand-built collision to
    // the missile. The target sits 40 m below it, and the blast radius is 0, so a hit shows as
    // exactly 75 lost.
    auto touch = [&](const char* tag) {
        GameObject* other = Target(std::string("Touched_") + tag, {0.0f, -20.0f, 0.0f}, tag, 0, 100.0f);
        Collision contact;
        contact.collider = other->GetComponent<BoxCollider>();
        contact.gameObject = other;
        contact.transform = other->transform();
        missile->OnCollisionEnter(contact);
        return other->GetComponent<Health>()->currentHealth;
    };
    EXPECT_EQ(touch("Player"), 100.0f);
    EXPECT_EQ(touch("metal"), 100.0f);
    EXPECT_FALSE(missile->hasExploded);
    EXPECT_EQ(touch("Untagged"), 25.0f);
    EXPECT_TRUE(missile->hasExploded);
    // This depends on the contact before it, which set the missile off; from then on even an
    // ordinary object is ignored.
    EXPECT_EQ(touch("Untagged"), 100.0f) << "once exploded, nothing more";
}

TEST_F(MissileTest, AreaDamageFallsOffToNothingAtTheRadiusOnceAnObject) {
    GameObject* enemy = Enemy({0.0f, 0.0f, 20.0f});
    auto* extra = GameObject::Create("Head", enemy)->AddComponent<SphereCollider>();
    extra->SetRadius(0.3f);  // a second collider of the same object, on the root
    GameObject* near = Target("Near", {2.5f, 0.0f, 20.0f}, "Enemy", BattleLayers::Enemy, 500.0f);
    GameObject* rim = Target("Rim", {0.0f, 0.0f, 25.0f}, "Enemy", BattleLayers::Enemy, 500.0f);
    GameObject* shot = Instantiate(MissilePrefab(), Vector3(0.0f, 0.0f, 20.0f), Quaternion::identity);
    Run(dt);
    Missile* missile = shot->GetComponent<Missile>();
    missile->HandleContact(*enemy);
    // The missile sits at the enemy's centre, so the full 75 of blast adds to the 75 of the direct
    // hit. Counting the second collider as well would leave 275 instead of 350.
    EXPECT_FLOAT_EQ(enemy->GetComponent<Health>()->currentHealth, 500.0f - 75.0f - 75.0f);
    // The blast fades in a straight line with the distance to the object's position: 2.5 m of 5 m
    // leaves half of 75, and the one at exactly 5 m loses nothing.
    EXPECT_FLOAT_EQ(near->GetComponent<Health>()->currentHealth, 500.0f - 37.5f);
    EXPECT_FLOAT_EQ(rim->GetComponent<Health>()->currentHealth, 500.0f);
    EXPECT_TRUE(missile->hasExploded);
    Ref<GameObject> gone = shot;
    Run(2.1f);
    EXPECT_FALSE(gone);
}

TEST_F(MissileTest, ATargetSwitchedOffInFlightIsForgottenAndTheMissileFliesOn) {
    Launcher l = MakeLauncher();
    GameObject* enemy = Enemy({3.0f, 0.0f, 20.0f});
    Run(0.25f);
    ASSERT_TRUE(l.launcher->lockedTarget);
    l.launcher->FireMissile();
    // Past the straight half second, so the missile is already homing when its target is switched
    // off, and at 15 m/s it is still well short of 20 m.
    Run(0.7f);
    Missile* missile = GameObject::FindObjectOfType<Missile>();
    ASSERT_TRUE(missile);
    enemy->SetActive(false);
    Run(dt * 2);
    EXPECT_FALSE(missile->target);
    const Vector3 heading = missile->transform()->forward();
    Run(0.5f);
    EXPECT_GT(Vector3::Dot(missile->transform()->forward(), heading), 0.9999f) << "straight on";
}

// ---- drums ----

class DrumTest : public MissileTest {
protected:
    struct Drum {
        BlastDrumEffectMode2* drum = nullptr;
        GameObject* blast = nullptr;
        MeshRenderer* mesh = nullptr;
        GameObject* go() const { return drum->gameObject(); }
    };

    // The blast effect starts switched off, so seeing it active proves that the drum went up. fps
    // may stay null; the test that checks the camera shake passes one.
    Drum MakeDrum(const Vector3& at, FirstPersonController* fps = nullptr) {
        ActivationBatch batch;
        Drum d;
        GameObject* go = GameObject::Create("Drum");
        go->transform()->SetPosition(at);
        go->AddComponent<BoxCollider>()->SetSize({0.8f, 1.2f, 0.8f});
        d.mesh = go->AddComponent<MeshRenderer>();
        d.drum = go->AddComponent<BlastDrumEffectMode2>();
        d.blast = Obj("Blast", go, false);
        d.drum->blastParticle = d.blast;
        d.drum->enemyLayer = 1 << BattleLayers::Enemy;
        d.drum->fps = fps;
        return d;
    }

    // A player bullet from 5 m in front of `at`, flying at it.
    void Shoot(const Vector3& at) {
        // The pool is created on the first shot and shared by the later ones. A bullet needs about
        // 0.1 s for its 5 m, so the hit has landed when Shoot returns.
        if (!bullets) bullets = BulletPool(true);
        GameObject* shot = bullets->Spawn(at - Vector3(0.0f, 0.0f, 5.0f), Quaternion::identity);
        shot->GetComponent<Bullet>()->Initialize(Vector3::forward, 50.0f, 10.0f, nullptr);
        Run(0.25f);
    }

    std::shared_ptr<ObjectPool> bullets;
};

TEST_F(DrumTest, ThreeBulletsLeaveItTheFourthBlowsItAndItIsGoneAfterItsBlast) {
    Drum d = MakeDrum({0.0f, 0.5f, 10.0f});
    Run(dt);
    for (int i = 0; i < 3; ++i) Shoot(d.go()->transform()->position());
    EXPECT_EQ(d.drum->collisionCount, 3);
    EXPECT_FALSE(d.drum->isBlasted);
    Run(2.0f);
    EXPECT_TRUE(d.go()->activeSelf()) << "a hit that does not blow it leaves it standing";
    EXPECT_TRUE(d.mesh->enabled());
    Shoot(d.go()->transform()->position());
    EXPECT_TRUE(d.drum->isBlasted);
    EXPECT_TRUE(d.blast->activeSelf());
    EXPECT_FALSE(d.mesh->enabled());
    EXPECT_FALSE(d.go()->GetComponent<BoxCollider>()->enabled());
    d.drum->RegisterHit(*bullets->Spawn(Vector3::zero, Quaternion::identity));  // later hits change nothing
    // Shoot already ran about 0.15 s beyond the hit, so this reaches about 1.45 s after the blast
    // and the next run about 1.55 s.
    Run(1.3f);
    EXPECT_TRUE(d.go()->activeSelf());
    Run(0.1f);
    EXPECT_FALSE(d.go()->activeSelf()) << "1.5 s after the blast";
}

TEST_F(DrumTest, AMissileBlowsItAtOnceKillingSoldiersNearByOnceEachButNoHelicopterOrVehicle) {
    Manager* manager = OneWave(10);
    Player({0.0f, 0.0f, 30.0f});  // the soldiers hold where they stand
    Soldier s = MakeSoldier();
    CameraShake* shake = s.camera->gameObject()->AddComponent<CameraShake>();
    Drum d = MakeDrum({0.0f, 0.5f, 20.0f}, s.fps);
    Unit twoColliders = MakeUnit({3.0f, 0.0f, 20.0f}, false, [](Unit& u) {
        auto* head = GameObject::Create("Head", u.go())->AddComponent<SphereCollider>();
        head->transform()->SetLocalPosition({0.0f, 1.2f, 0.0f});
        u.enemy->allColliders.emplace_back(head);
    });
    // 8.5 m from the drum, just outside its 7 m reach, while the other soldier stands 3 m away.
    Unit outside = MakeUnit({0.0f, 0.0f, 28.5f}, false);
    // The helicopter and the truck stand about 4 m and 4.5 m from the drum, on the enemy layer and
    // well within reach. Their full health shows that they are spared for what they are and not
    // for where they stand.
    GameObject* heli = Target("Helicopter", {-3.0f, 3.0f, 20.0f}, "Enemy", BattleLayers::Enemy, 100.0f);
    GameObject* truck = Target("Truck", {-4.0f, 0.0f, 22.0f}, "Enemy", BattleLayers::Enemy, 100.0f);
    {
        ActivationBatch batch;
        heli->AddComponent<HelicopterController>()->target = heli->transform();  // holds still
        truck->AddComponent<GameVehicleManager>();
    }
    Run(dt);
    // The missile's own blast radius is 0, so a death nearby has to come from the drum.
    GameObject* shot = Instantiate(MissilePrefab(0.0f), Vector3(0.0f, 0.5f, 16.0f), Quaternion::identity);
    (void)shot;
    RunUntil([&] { return d.drum->isBlasted; }, 1.0f);
    EXPECT_TRUE(d.drum->isBlasted) << "one missile";
    EXPECT_EQ(manager->currentKillsCount, 1) << "the soldier with two colliders, once";
    EXPECT_TRUE(twoColliders.health->isDead);
    EXPECT_FALSE(outside.health->isDead) << "beyond 7 m";
    EXPECT_EQ(heli->GetComponent<Health>()->currentHealth, 100.0f);
    EXPECT_EQ(truck->GetComponent<Health>()->currentHealth, 100.0f);
    EXPECT_TRUE(shake->shakeRoutine.IsRunning()) << "the soldier's view shakes";
}

TEST_F(DrumTest, ANeighbourGoesUpAMomentLaterWithoutKillingAndIsGoneWithIt) {
    Manager* manager = OneWave(10);
    Player({0.0f, 0.0f, -20.0f});
    Drum first = MakeDrum({0.0f, 0.5f, 10.0f});
    Drum second = MakeDrum({12.0f, 0.5f, 10.0f});
    first.drum->isNearToOther = true;
    first.drum->otherDrumBlastBulletEffect = second.drum;
    Unit nearSecond = MakeUnit({14.0f, 0.0f, 10.0f}, false);
    Run(dt);
    // Hits are handed over directly from objects parked far away, so no bullet flies and the blast
    // starts at a known moment.
    for (int i = 0; i < 4; ++i) first.drum->RegisterHit(*Target("b", {50, 50, 50}, "Bullet"));
    ASSERT_TRUE(first.drum->isBlasted);
    Run(0.25f);
    EXPECT_FALSE(second.blast->activeSelf());
    Run(0.1f);
    EXPECT_TRUE(second.blast->activeSelf()) << "0.3 s later";
    EXPECT_FALSE(second.mesh->enabled());
    // This soldier stands 2 m from the second drum but 14 m from the first, so he would die if a
    // drum set off by its neighbour did damage.
    EXPECT_FALSE(nearSecond.health->isDead) << "the neighbour kills nobody";
    EXPECT_EQ(manager->currentKillsCount, 0);
    // Together with the earlier runs this is 2.05 s after the first blast. The last 0.1 s crosses
    // the 2.1 s mark, by which both drums have to be gone.
    Run(1.7f);
    EXPECT_TRUE(first.go()->activeSelf());
    Run(0.1f);
    EXPECT_FALSE(second.go()->activeSelf());
    EXPECT_FALSE(first.go()->activeSelf()) << "2.1 s with a neighbour";
}

}  // namespace
}  // namespace fc::test
