/*
 * Checks what surrounds the soldier in a battle: dummies that fall and report kills, an armed
 * post, the intro that starts a level, and keys that stand in for buttons. The fixture's helpers
 * build a manager and a dummy with their references wired up. Kills run from a dummy's health
 * through its death to the manager's count, which the tests read back. Simulated time is run
 * between steps, since bullets, falls, camera moves and key presses take effect over frames.
 */
#include "tests/game/battle/BattleTestSupport.h"

#include "engine/input/InputSubsystem.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Button.h"
#include "game/battle/BattleIntro.h"
#include "game/battle/BattleKeyboardControls.h"
#include "game/battle/TargetDummy.h"

namespace fc::test {
namespace {

class TargetDummyTest : public BattleTest {
protected:
    // A manager with one level of one wave whose target is `kills`.
    Manager* OneWave(int kills) {
        ActivationBatch batch;
        Manager* m = GameObject::Create("Manager")->AddComponent<Manager>();
        LevelData level;
        level.enemiesWaveWise.emplace_back(GameObject::Create("Wave0"));
        level.maxKillsWaveWise = {kills};
        // LevelNo is an index from zero, so 1 needs a second entry. Both entries are the same
        // level and share one wave object.
        m->levelDetails = {level, level};
        LevelSelectionWorldWar::LevelNo = 1;
        return m;
    }
    // Health and collider come from the object Target builds, so a hit on the body reaches the
    // health the dummy watches. Only an armed dummy gets a gun; otherwise its gun fields stay as
    // they were.
    TargetDummy* Dummy(const Vector3& at, float health, bool armed) {
        ActivationBatch batch;
        GameObject* go = Target("Dummy", at, "Enemy", BattleLayers::Enemy, health);
        GameObject* pivot = GameObject::Create("Pivot", go);
        auto* dummy = go->AddComponent<TargetDummy>();
        dummy->health = go->GetComponent<Health>();
        dummy->fallPivot = pivot->transform();
        dummy->colliders = {go->GetComponent<BoxCollider>()};
        if (armed) {
            GameObject* gunObject = GameObject::Create("Gun", go);
            // Moves the gun from the body's centre towards lower z, the side of the origin, as the
            // dummies here stand at positive z.
            gunObject->transform()->SetLocalPosition({0.0f, 0.0f, -0.6f});
            dummy->gunPivot = gunObject->transform();
            auto* gun = gunObject->AddComponent<EnemyWeaponManager>();
            gun->bulletPrefab = BulletPool(false);
            gun->maxShootingDistance = 30.0f;
            gun->eyesPos = 0.0f;
            gun->aimPos = 0.0f;
            dummy->gun = gun;
            dummy->aimError = 0.0f;
        }
        return dummy;
    }
};

TEST_F(TargetDummyTest, ADummyShotDownReportsOneKillFallsAndLetsBulletsPass) {
    // With a target of 2, one kill leaves the wave unfinished, and a second report would show as a
    // count of 2.
    Manager* m = OneWave(2);
    TargetDummy* dummy = Dummy({0.0f, 0.0f, 10.0f}, 30.0f, false);
    GunRig rig = PlayerGun();
    Run(dt);
    rig.gun->ToogleFiring(true);
    RunUntil([&] { return dummy->reported(); }, 2.0f);
    ASSERT_TRUE(dummy->reported());
    EXPECT_EQ(m->currentKillsCount, 1);
    // The trigger is still held, so bullets keep coming at the fallen dummy for this second.
    Run(1.0f);
    EXPECT_EQ(m->currentKillsCount, 1) << "later bullets pass the fallen";
    EXPECT_FALSE(dummy->colliders[0]->enabled());
    // Euler angles can come back a full turn off, such as 350 for -10. DeltaAngle takes the short
    // way round, so the comparison holds either way.
    EXPECT_NEAR(Mathf::DeltaAngle(0.0f, dummy->fallPivot->localEulerAngles().x), TargetDummy::fallenAngle, 0.5f);
    // Neither more damage nor a direct call of the death handler may report the same dummy twice.
    dummy->health->TakeDamage(10.0f);
    dummy->OnDeath();
    EXPECT_EQ(m->currentKillsCount, 1);
}

TEST_F(TargetDummyTest, AGunPostFiresAtTheSoldierUntilItFalls) {
    OneWave(5);
    Soldier s = MakeSoldier([](Soldier& m) {
        // Gives the soldier a body for the post's bullets to hit.
        auto* body = m.fps->gameObject()->AddComponent<BoxCollider>();
        body->SetSize({1.0f, 2.0f, 1.0f});
    });
    // About 20.2 away from the origin (3 across, 20 ahead), well within the gun's range of 30.
    TargetDummy* post = Dummy({3.0f, 0.0f, 20.0f}, 30.0f, true);
    Run(3.0f);
    EXPECT_LT(s.health->currentHealth, 100.0f) << "the post turned to the soldier and hit";
    post->health->TakeDamage(100.0f);
    const float after = s.health->currentHealth;
    Run(0.5f);  // bullets already in the air may land
    // Health is read again after the last bullets have landed. Comparing with the value at the
    // moment of the kill could fail because of a shot fired before it.
    const float settled = s.health->currentHealth;
    Run(3.0f);
    EXPECT_EQ(s.health->currentHealth, settled);
    EXPECT_LE(settled, after);
    EXPECT_FALSE(post->gun->enabled());
}

TEST_F(TargetDummyTest, APopUpTargetRisesEachTimeItIsShown) {
    TargetDummy* dummy = Dummy({0.0f, 0.0f, 10.0f}, 30.0f, false);
    dummy->popUp = true;
    // The dummy was first shown before popUp was set, so it has to be hidden and shown again for
    // the flag to count. It then starts lying down and is upright within 0.6 seconds.
    dummy->gameObject()->SetActive(false);
    dummy->gameObject()->SetActive(true);
    EXPECT_NEAR(Mathf::DeltaAngle(0.0f, dummy->fallPivot->localEulerAngles().x), TargetDummy::fallenAngle, 0.5f);
    Run(0.6f);
    EXPECT_NEAR(Mathf::DeltaAngle(0.0f, dummy->fallPivot->localEulerAngles().x), 0.0f, 0.5f);
    dummy->gameObject()->SetActive(false);
    dummy->gameObject()->SetActive(true);
    EXPECT_NEAR(Mathf::DeltaAngle(0.0f, dummy->fallPivot->localEulerAngles().x), TargetDummy::fallenAngle, 0.5f);
}

TEST_F(TargetDummyTest, TheIntroStartsTheLevelAtItsEndOrOnSkipOnce) {
    Manager* m = nullptr;
    GameObject* folder = nullptr;
    BattleIntro* intro = nullptr;
    {
        // Closed by the inner block, so manager and intro are fully wired before the first frame
        // runs.
        ActivationBatch batch;
        m = GameObject::Create("Manager")->AddComponent<Manager>();
        LevelData level;
        level.enemiesWaveWise.emplace_back(GameObject::Create("Wave0"));
        level.maxKillsWaveWise = {3};
        m->levelDetails = {level};
        LevelSelectionWorldWar::LevelNo = 0;
        folder = GameObject::Create("Intro");
        m->startCutSceneFolder = folder;
        intro = folder->AddComponent<BattleIntro>();
        intro->manager = m;
        intro->introCamera = GameObject::Create("IntroCamera", folder)->transform();
        intro->shots = {{{0, 10, 0}, {20, 0, 0}}, {{10, 5, 10}, {10, 90, 0}}};
        intro->duration = 2.0f;
    }
    Run(1.0f);
    EXPECT_FALSE(m->levelActive);
    const Vector3 halfway = intro->introCamera->position();
    // The camera goes from x = 0 to x = 10 in 2 seconds. The wide bounds ask just that it is under
    // way after 1 second, not that its speed is even.
    EXPECT_GT(halfway.x, 1.0f);
    EXPECT_LT(halfway.x, 9.0f);
    Run(1.1f);
    EXPECT_TRUE(m->levelActive);
    EXPECT_FALSE(folder->activeSelf());
    // Raises the count above zero; without it the final check would pass even if the level had not
    // begun again.
    m->HandleEnemyDeath();
    folder->SetActive(true);  // shown again: armed again, and its end starts nothing twice over
    intro->Skip();
    EXPECT_EQ(m->currentKillsCount, 0) << "a second start begins the level afresh";
}

TEST_F(TargetDummyTest, KeysPressTheShownButtonOfTheirKeyOnce) {
    engine.GetOrAddSubsystem<InputSubsystem>();
    int pauses = 0, resumes = 0;
    auto* pause = GameObject::Create<RectTransform>("PauseButton")->AddComponent<Button>();
    auto* resume = GameObject::Create<RectTransform>("ResumeButton")->AddComponent<Button>();
    resume->gameObject()->SetActive(false);
    // The click itself swaps the buttons, as opening a pause panel does. Both are bound to Escape,
    // so a key press that checked the second button only after clicking the first would press
    // both.
    pause->onClick.AddListener([&] {
        ++pauses;
        pause->gameObject()->SetActive(false);
        resume->gameObject()->SetActive(true);
    });
    resume->onClick.AddListener([&] { ++resumes; });
    auto* keys = GameObject::Create("Keys")->AddComponent<BattleKeyboardControls>();
    keys->buttons = {{KeyCode::Escape, pause}, {KeyCode::Escape, resume}};
    Run(dt);
    InputSystem::InjectKey(KeyCode::Escape);
    Run(3 * dt);
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(resumes, 0) << "the panel the key just opened is not pressed in the same frame";
    InputSystem::InjectKey(KeyCode::Escape);
    Run(3 * dt);
    EXPECT_EQ(resumes, 1);
    // The button is still shown, so being unusable is the one thing that can stop this press.
    resume->SetInteractable(false);
    InputSystem::InjectKey(KeyCode::Escape);
    Run(3 * dt);
    EXPECT_EQ(resumes, 1) << "not while it cannot be used";
}

TEST_F(TargetDummyTest, TheFireKeyHoldsTheTriggerLikeTheButton) {
    engine.GetOrAddSubsystem<InputSubsystem>();
    GunRig rig;
    GameObject* fireButton = GameObject::Create("FireButton");
    Soldier s = MakeSoldier([&](Soldier& m) {
        rig = PlayerGun(m.fps);
        m.fps->weaponManagers = {rig.gun};
        m.fps->fireButton = fireButton;
    });
    auto* keys = GameObject::Create("Keys")->AddComponent<BattleKeyboardControls>();
    keys->fps = s.fps;
    keys->fireButton = fireButton;
    Run(dt);
    // PushKey leaves the key down until it is pushed up again, which a held trigger needs. Gun and
    // crosshair must both follow it, and the gun must stop once the key is up.
    InputSystem::PushKey(KeyCode::Space, true);
    Run(0.5f);
    EXPECT_TRUE(rig.gun->isFiring);
    EXPECT_TRUE(s.crosshair->isFiring);
    EXPECT_LT(rig.gun->currentMagazine, 27);
    InputSystem::PushKey(KeyCode::Space, false);
    Run(2 * dt);
    EXPECT_FALSE(rig.gun->isFiring);
}

}  // namespace
}  // namespace fc::test
