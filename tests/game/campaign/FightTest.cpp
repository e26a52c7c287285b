/*
 * Tests the fighting on two levels. The first fixture reports kills to the game manager by direct
 * calls, so no enemy has to exist, and follows the kill count, the delayed end of the fight, the
 * pay and the way back to the truck. The second builds an engine, a flat field, a nav mesh and
 * armed enemies by hand, then lets frames decide what they see, where they take cover and whom
 * they hit. Many waits are chosen to fall just before or after a delay in the game, so changing
 * such a delay means changing the waits too.
 */
#include "tests/game/campaign/CampaignTestSupport.h"

#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Physics.h"
#include "game/campaign/CampaignRules.h"
#include "game/campaign/FightCover.h"
#include "game/campaign/FightEnemy.h"
#include "game/campaign/FightFriend.h"
#include "game/campaign/FightHealthBar.h"
#include "game/campaign/FightLayers.h"
#include "kits/character/Gun.h"
#include "kits/character/Projectile.h"
#include "kits/character/ProjectilePool.h"
#include "tests/support/CaseName.h"

namespace fc::test {
namespace {

// The controller's fight operations on the compact campaign scene: kills,
// the fight's end, level 4's mid stop and the way back to the truck.
class FightFlowTest : public CampaignTest {
protected:
    // The truck's two poses share x 10 and differ in z, 40 for the mid stop and 80 for after the
    // fight, so a test can tell from z alone which one was used.
    void Customise() override {
        gm->lvl3PlayerMidPos = Marker("MidStopPose", {10, 0.2f, 40});
        gm->lvl3CharacterStartPos = Marker("FightStartPose", {25, 0.1f, 45}, 90);
        gm->lvl3PlayerAnimationEndPos = Marker("AfterFightPose", {10, 0.2f, 80});
        player->lvl3MidAnimationFolder = Obj("MidStopAnimation", truckObject, false);
    }
    int Cash() const { return PlayerPrefs::GetInt(SaveKeys::TotalCash); }
    int Index() const { return PlayerPrefs::GetInt(SaveKeys::CurrentLevelIndex); }
    float Health() const { return gm->tpsCharacterThings.tpsCharacterHealth->health(); }
    // Reports the kills back to back within one frame; no enemy dies for them.
    void Kills(int n) {
        for (int i = 0; i < n; ++i) gm->Level3EnemiesKilled();
    }
    // Level 4 to its fight as the route and the cutscene hand it over.
    void ToLevelFoursFight() {
        gm->InsPanelOkFn();
        gm->HoldTruck(CampaignRules::parkedDrag);
        gm->Level3MidTrigger();
        // Set by hand so that no cutscene time has to pass. MidAnimationDely then opens the fight
        // group within the same frame.
        gm->reachedFighting = true;
        gm->MidAnimationDely();
    }
};

struct KillCase {
    const char* name;
    int level;
    int tier;
    int target;
};

class KillTargetTest : public FightFlowTest, public ::testing::WithParamInterface<KillCase> {};

TEST_P(KillTargetTest, TheTargetEndsTheFightOnceAndAnExtraKillWithinASecondOnlyCounts) {
    const KillCase c = GetParam();
    // Checks the rule table first, so a wrong target shows here and not only as a fight that ends
    // at the wrong kill.
    EXPECT_EQ(CampaignRules::KillTarget(c.level, c.tier), c.target);
    Start(c.level, c.tier);
    if (c.level == 4) ToLevelFoursFight();
    // Both values are read before the first kill because the later checks compare differences, not
    // totals.
    const int cash = Cash();
    const float before = Health();
    Kills(c.target - 1);
    // Two seconds is longer than the one-second delay of the fight's end, so an end that was
    // started one kill too early would have shown by now.
    Seconds(2.0f);
    EXPECT_FALSE(gm->fightEnded()) << "one kill short";
    Kills(1);
    EXPECT_TRUE(gm->fightEnded());
    EXPECT_EQ(gm->totalEnemyKill, c.target);
    Seconds(0.5f);
    Kills(1);  // within the second before the fight's end
    // The running count goes on past the target: with a target of 4 it reads 5 here, and the
    // soldier has gained 5 * 120 = 600 health.
    EXPECT_EQ(gm->noOfEnemiesInLvl3, c.target + 1);
    EXPECT_FLOAT_EQ(Health(), before + 120.0f * static_cast<float>(c.target + 1)) << "every kill, past the cap";
    // By now 3.5 seconds have passed since the deciding kill, so a second ending started by the
    // extra kill would have run as well.
    Seconds(3.0f);
    if (c.level == 2) {
        EXPECT_EQ(Cash(), cash + 500) << "one completion";
        EXPECT_EQ(Index(), 1);
    } else {
        EXPECT_EQ(Cash(), cash) << "level 4 goes back to the road";
        EXPECT_TRUE(gm->lvl3EndRing->activeSelf());
        const Vector3 truck = truckObject->transform()->position();
        EXPECT_NEAR(truck.z, 80.0f, 0.5f) << "the truck at its after-fight pose";
        // A late kill on the road does not put it back there.
        truckObject->transform()->SetPosition({10, 0.2f, 120});
        // Transform and body are moved together so that they agree before the next physics step.
        // At z 120 the truck is 40 units past the after-fight pose, far outside the tolerance if
        // it were put back.
        body()->SetPosition({10, 0.2f, 120});
        Kills(1);
        Seconds(1.5f);
        EXPECT_NEAR(truckObject->transform()->position().z, 120.0f, 0.5f);
        EXPECT_FALSE(gm->levelDecided());
    }
}

// Level 2 stays at 4 for two tiers and then rises to 6, while level 4 rises by 2 with each tier.
INSTANTIATE_TEST_SUITE_P(Fights, KillTargetTest,
                         ::testing::Values(KillCase{"Level2Tier0", 2, 0, 4}, KillCase{"Level2Tier1", 2, 1, 4},
                                           KillCase{"Level2Tier2", 2, 2, 6}, KillCase{"Level4Tier0", 4, 0, 4},
                                           KillCase{"Level4Tier1", 4, 1, 6}, KillCase{"Level4Tier2", 4, 2, 8}),
                         CaseName());

TEST_F(FightFlowTest, OtherLevelsHaveNoFightToEnd) {
    // A target of 0 means there is no fight, not one that is already won: nine kills on level 3
    // below leave it undecided.
    EXPECT_EQ(CampaignRules::KillTarget(0, 2), 0);
    EXPECT_EQ(CampaignRules::KillTarget(3, 2), 0);
    Start(3);
    Kills(9);
    Seconds(2.0f);
    EXPECT_FALSE(gm->fightEnded());
    EXPECT_FALSE(gm->levelDecided());
}

TEST_F(FightFlowTest, TheMidStopLeadsIntoTheFightAndTheFightBackToTheTruck) {
    Start(4, 1);
    gm->InsPanelOkFn();
    gm->HoldTruck(CampaignRules::parkedDrag);
    gm->Level3MidTrigger();
    // No frame has run since the trigger, so the driver, the animation and the truck's pose must
    // all change within the call itself.
    EXPECT_FALSE(player->driver->activeSelf());
    EXPECT_TRUE(player->lvl3MidAnimationFolder->activeSelf());
    EXPECT_NEAR(truckObject->transform()->position().z, 40.0f, 0.01f);
    gm->reachedFighting = true;
    gm->MidAnimationDely();
    EXPECT_FALSE(player->lvl3MidAnimationFolder->activeSelf()) << "its camera gives way";
    EXPECT_TRUE(handler->animationFolders[4]->activeSelf());
    EXPECT_TRUE(gm->tpsCharacterThings.shootingBtons->activeSelf());
    EXPECT_TRUE(gm->lvl3Music);
    EXPECT_NEAR(gm->tpsCharacterThings.tpsCharacter->position().x, 25.0f, 0.01f);
    EXPECT_EQ(drag(), CampaignRules::parkedDrag);
    // Six is the target of level 4 at tier 1, and 1.5 seconds covers the one-second delay before
    // the way back.
    Kills(6);
    Seconds(1.5f);
    EXPECT_TRUE(gm->UI->activeSelf());
    EXPECT_FALSE(handler->animationFolders[4]->activeSelf());
    EXPECT_TRUE(player->driver->activeSelf());
    EXPECT_EQ(drag(), CampaignRules::releasedDrag);
    const Vector3 at = truckObject->transform()->position();
    // The tolerance is wider than the 0.01 used at the mid stop, because frames have run since the
    // truck was put down and released.
    EXPECT_NEAR(at.x, 10.0f, 0.3f);
    EXPECT_NEAR(at.z, 80.0f, 0.3f);
    EXPECT_FALSE(gm->reachedFighting);
    EXPECT_FALSE(gm->lvl3Music);
}

TEST_F(FightFlowTest, PauseDuringTheFightHidesItAndAfterItTheRoadComesBack) {
    Start(4, 0);
    ToLevelFoursFight();
    // Pause and resume follow each other with no frame between them, so both have to take effect
    // at once.
    gm->PauseFn();
    EXPECT_FALSE(handler->animationFolders[4]->activeSelf());
    EXPECT_FALSE(gm->tpsCharacterThings.tpsCanvas->enabled());
    gm->ResumeFn();
    EXPECT_TRUE(handler->animationFolders[4]->activeSelf());
    EXPECT_TRUE(gm->tpsCharacterThings.tpsCanvas->enabled());
    EXPECT_FALSE(gm->UI->activeSelf());
    Kills(4);
    Seconds(1.5f);
    // This second pause must record the road afresh; a snapshot kept from the pause during the
    // fight would bring the fight group back.
    gm->PauseFn();
    gm->ResumeFn();
    EXPECT_TRUE(gm->UI->activeSelf());
    EXPECT_EQ(drag(), CampaignRules::releasedDrag) << "the truck drives on";
    EXPECT_FALSE(handler->animationFolders[4]->activeSelf()) << "no fight again";
    EXPECT_FALSE(gm->lvl3FightBgm->activeSelf());
    EXPECT_TRUE(gm->bgm->activeSelf()) << "the road's music";
    // Switching the music off and on has to choose its track again, and after the fight that is
    // the road's.
    gm->MusicOffFn();
    gm->MusicOnFn();
    EXPECT_TRUE(gm->bgm->activeSelf());
    EXPECT_FALSE(gm->lvl3FightBgm->activeSelf());
}

TEST_F(FightFlowTest, AFailDuringTheWayBackStopsIt) {
    Start(4, 0);
    ToLevelFoursFight();
    Kills(4);
    // Half a second is halfway through the delay, so the way back is still pending when the fail
    // comes and has to be dropped.
    Seconds(0.5f);
    gm->FailFn();
    Seconds(2.0f);
    EXPECT_FALSE(gm->UI->activeSelf()) << "the defeat keeps the screen";
    EXPECT_FALSE(gm->lvl3EndRing->activeSelf());
    EXPECT_TRUE(gm->truckHeld());
}

TEST_F(FightFlowTest, TheHealthRowShowsAtMostFull) {
    // Five images for 200 health make 40 each, and a part of one lights a whole image: 81 gives 3,
    // exactly 80 gives 2. 560 would give 14 and is capped at 5.
    EXPECT_EQ(FightHealthBar::Lit(200, 200, 5), 5);
    EXPECT_EQ(FightHealthBar::Lit(560, 200, 5), 5);
    EXPECT_EQ(FightHealthBar::Lit(81, 200, 5), 3);
    EXPECT_EQ(FightHealthBar::Lit(80, 200, 5), 2);
    EXPECT_EQ(FightHealthBar::Lit(0, 200, 5), 0);
}

// ---- the fighters, on a flat field with a mesh ----

class FightersTest : public ::testing::Test {
protected:
    // Frame time and fixed step are equal, so one frame stands for one physics step, on which the
    // two-bullet test relies.
    static constexpr float dt = 0.02f;

    FightersTest() {
        // A fixed seed keeps random draws, such as the spread of shots, the same from run to run.
        Random::InitState(5);
        Time::fixedDeltaTime = dt;
        FightLayers::Setup();
        ActivationBatch batch;
        GameObject* ground = GameObject::Create("Ground");
        // The box is 1 thick and centred at -0.5, so its top lies at y 0, level with the nav mesh.
        ground->transform()->SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->SetSize({200, 1, 200});
        auto* surface = GameObject::Create("Mesh")->AddComponent<NavMeshSurface>();
        // The mesh is an 80 by 80 square of two triangles that share the diagonal from corner 0 to
        // corner 2. The ground box is larger, so a soldier without an agent may stand outside the
        // mesh.
        const Vector3 corners[] = {{-40, 0, -40}, {-40, 0, 40}, {40, 0, 40}, {40, 0, -40}};
        const int triangles[] = {0, 1, 2, 0, 2, 3};
        surface->SetSourceGeometry(corners, triangles);
        // The mesh is built once by hand, after its geometry has been set; a build on scene load
        // would only repeat the work.
        surface->buildOnSceneLoad = false;
        surface->BuildNavMesh();
        group = GameObject::Create("Fighters");
        cover = group->AddComponent<FightCover>();
        cover->points = {{0, 0, 20}, {6, 0, 20}};
        shots = GameObject::Create("Shots", group)->AddComponent<ProjectilePool>();
        shots->layer = FightLayers::HostileShot;
        soldier = GameObject::Create("Soldier");
        soldier->SetLayer(FightLayers::Friendly);
        soldier->AddComponent<CapsuleCollider>()->SetCenter({0, 0.9f, 0});
        // Kinematic, so neither gravity nor a hit moves him and the distances a test sets stay as
        // they are.
        soldier->AddComponent<Rigidbody>()->SetIsKinematic(true);
        soldierHealth = soldier->AddComponent<CharacterHealth>();
        soldierHealth->maxHealth = 200.0f;
    }

    // Builds an armed enemy at `at`, turned to face -z, where the tests place the soldier. He is a
    // child of the group, so switching the group off hides him too.
    FightEnemy* Enemy(const Vector3& at) {
        ActivationBatch batch;
        GameObject* root = GameObject::Create("Enemy", group);
        root->SetLayer(FightLayers::Hostile);
        root->transform()->SetPosition(at);
        root->transform()->SetEulerAngles({0, 180, 0});
        auto* capsule = root->AddComponent<CapsuleCollider>();
        // Centre 0.92 with height 1.84 puts the capsule's foot at 0 and its top at 1.84.
        capsule->SetCenter({0, 0.92f, 0});
        capsule->SetRadius(0.36f);
        capsule->SetHeight(1.84f);
        root->AddComponent<Rigidbody>()->SetIsKinematic(true);
        auto* agent = root->AddComponent<NavMeshAgent>();
        auto* gun = root->AddComponent<Gun>();
        gun->pool = shots;
        gun->owner = root;
        // Against the soldier's 200 health, 12 hits take 192 and the 13th kills.
        gun->damage = 16.0f;
        gun->spread = 1.6f;
        gun->fireRate = 10.0f;
        gun->muzzleSpeed = 90.0f;
        auto* health = root->AddComponent<CharacterHealth>();
        auto* enemy = root->AddComponent<FightEnemy>();
        enemy->agent = agent;
        enemy->gun = gun;
        enemy->health = health;
        enemy->cover = cover;
        enemy->targets = {{soldier->transform(), soldierHealth}};
        enemy->colliders = {capsule};
        enemy->sightMask = FightLayers::SightMaskFor(FightLayers::Hostile);
        // Counts events and not dead enemies, so an enemy who reported his death twice would show
        // as 2.
        enemy->onKilled.AddListener([this] { ++kills; });
        return enemy;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }
    // The added half rounds to the nearest frame. Without it a quotient such as 49.99999 would be
    // cut to 49 frames instead of 50.
    void Seconds(float s) { Frames(static_cast<int>(s / dt + 0.5f)); }

    // Members are destroyed in reverse order, so the capture outlives the engine and can still
    // take what the engine logs on its way down.
    LogCapture logs;
    Engine engine;
    GameObject* group = nullptr;
    FightCover* cover = nullptr;
    ProjectilePool* shots = nullptr;
    GameObject* soldier = nullptr;
    CharacterHealth* soldierHealth = nullptr;
    int kills = 0;
};

TEST_F(FightersTest, AnEnemyWaitsOutOfSightThenTakesTheNearestFreeCoverAndFires) {
    soldier->transform()->SetPosition({0, 0, -30});
    FightEnemy* a = Enemy({1, 0, 30});
    FightEnemy* b = Enemy({5, 0, 30});
    Seconds(1.0f);
    EXPECT_EQ(a->state(), FightEnemy::State::AtPost) << "60 m off: out of sight";
    // Now he is 25 units from both enemies in z. Each has a different nearest point, x 0 for the
    // one at x 1 and x 6 for the one at x 5.
    soldier->transform()->SetPosition({0, 0, 5});
    Seconds(4.0f);
    EXPECT_EQ(a->state(), FightEnemy::State::InCover);
    EXPECT_EQ(b->state(), FightEnemy::State::InCover);
    EXPECT_NE(a->coverIndex(), b->coverIndex()) << "one man to a point";
    EXPECT_LT(Vector3::Distance(a->transform()->position(), cover->points[static_cast<std::size_t>(a->coverIndex())]), 1.0f);
    EXPECT_LT(soldierHealth->health(), 200.0f) << "they fire";
}

TEST_F(FightersTest, OneEnemyNeedsAboutTenSecondsForTheSoldier) {
    soldier->transform()->SetPosition({0, 0, 0});
    Enemy({3, 0, 25});
    float seconds = 0.0f;
    // The limit of 30 simulated seconds ends the loop if the soldier never dies, and the upper
    // bound below then fails.
    while (!soldierHealth->isDead() && seconds < 30.0f) {
        Frames(1);
        seconds += dt;
    }
    EXPECT_GT(seconds, 7.0f);
    EXPECT_LT(seconds, 14.0f);
}

TEST_F(FightersTest, TwoBulletsInOneStepFellHimOnceAndAResumeBringsNobodyBack) {
    // At 60 units the enemy does not see the soldier, so the fight stays out of this test.
    soldier->transform()->SetPosition({0, 0, -60});
    FightEnemy* enemy = Enemy({0, 0, 0});
    // The maximum is now lower than the 20 damage of a single bullet, and Revive carries it over
    // to the current health, so either bullet alone is enough.
    enemy->health->maxHealth = 10.0f;
    enemy->health->Revive();
    ProjectilePool* mine = nullptr;
    {
        ActivationBatch batch;
        mine = GameObject::Create("MyShots")->AddComponent<ProjectilePool>();
        mine->layer = FightLayers::FriendlyShot;
    }
    Frames(1);
    // At 150 units a second a bullet covers 3 units in one 0.02 step, the whole distance to the
    // enemy. Both fly 0.1 beside his middle, well within his radius of 0.36, so they arrive in the
    // same step.
    for (float x : {-0.1f, 0.1f}) mine->Take()->Launch({x, 1.0f, -3.0f}, {0, 0, 150.0f}, 20.0f, soldier);
    Frames(3);
    EXPECT_EQ(kills, 1);
    EXPECT_TRUE(enemy->isDead());
    EXPECT_FALSE(enemy->colliders[0]->enabled());
    // The pause hides the group, the resume shows it; 5 s after the fall he is gone for good.
    group->SetActive(false);
    // The removal falls due while the group is hidden, so two frames after the resume he must
    // already be gone.
    Seconds(5.5f);
    group->SetActive(true);
    Frames(2);
    EXPECT_FALSE(enemy->gameObject()->activeSelf());
    EXPECT_EQ(kills, 1);
}

}  // namespace
}  // namespace fc::test
