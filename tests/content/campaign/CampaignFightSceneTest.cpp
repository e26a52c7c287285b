/*
 * Runs the campaign scene's on-foot fights without a window and checks how they start and how they
 * are lost. The fixture installs the screen subsystems with no window and registers the scene
 * builder, then each test loads a level and steps the engine by hand. Two tests go through the mid
 * stop into level 4's fight, while the third leaves level 2 alone to see that its fight stays off.
 * Level number, device tier, input and screen size are global state, so the fixture puts them back
 * after each test.
 */
#include "content/campaign/CampaignScene.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/platform/LogCapture.h"
#include "engine/platform/MemoryPrefsStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Screen.h"
#include "engine/ui/ScreenSubsystems.h"
#include "engine/ui/UiQuery.h"
#include "game/campaign/AnimationsHandler.h"
#include "game/campaign/CampaignRules.h"
#include "game/campaign/FightEnemy.h"
#include "game/campaign/FightFriend.h"
#include "game/campaign/FightLayers.h"
#include "game/campaign/GameManager.h"
#include "game/common/SaveKeys.h"
#include "game/shell/LevelSelection.h"
#include "game/shell/Splash.h"
#include "kits/character/CharacterHealth.h"
#include "kits/vehicle/VehicleInputSettings.h"

#include <gtest/gtest.h>

namespace fc {
namespace {

// The real "Campaign" scene of the fight levels, built from their files, headless.
class CampaignFightScene : public ::testing::Test {
protected:
    static constexpr float dt = 0.02f;

    // The members are already built when this body runs, so the engine exists before the
    // subsystems are installed on it. The fixed step equals the frame step, so a frame advances
    // the clock by one physics step.
    CampaignFightScene() {
        PlayerPrefs::UseStore(std::make_unique<MemoryPrefsStore>());
        Time::fixedDeltaTime = dt;
        Screen::SetSize(1280, 720);
        InstallScreenSubsystems(engine, nullptr);
        SceneManager::RegisterScene("Campaign", [](Scene& s) { BuildCampaignScene(s); });
    }
    // The body runs before the members are destroyed, so the globals are reset while the engine is
    // still alive.
    ~CampaignFightScene() override {
        InputSystem::Reset();
        LevelSelection::LevelNo = 0;
        Splash::Device = 0;
        VehicleInputSettings::Reset();
        Screen::Reset();
    }
    void Load(int level, int tier) {
        LevelSelection::LevelNo = level;
        Splash::Device = tier;
        SceneManager::LoadScene("Campaign");
        Frames(1);
        gm = GameManager::instance;
        ASSERT_NE(gm, nullptr);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }
    // The added half rounds to the nearest frame: 0.5 s gives 25 frames even if the float division
    // lands just under 25.
    void Seconds(float s) { Frames(static_cast<int>(s / dt + 0.5f)); }
    // Level 4's parking point as the route hands it over; the cutscene plays to the fight.
    void MidStop() {
        Seconds(0.5f);
        // The instructions panel is optional here: with no button found, the stop goes ahead
        // without a click.
        if (GameObject* ok = GameObject::Find("InsOkButton")) UiQuery::Click(ok);
        gm->HoldTruck(CampaignRules::parkedDrag);
        gm->Level3MidTrigger();
        gm->reachedFighting = true;
    }

    LogCapture logs;
    Engine engine;
    GameManager* gm = nullptr;
};

TEST_F(CampaignFightScene, LevelFoursMidStopPlaysItsCutsceneThenTheFightStandsOnTheLedgesMesh) {
    Load(4, 2);
    MidStop();
    Frames(5);
    ASSERT_NE(GameObject::Find("MidStopDriver"), nullptr) << "the cutscene's men jump down";
    EXPECT_FALSE(gm->tpsCharacterThings.shootingBtons->activeInHierarchy());
    Seconds(5.0f);
    EXPECT_EQ(GameObject::Find("MidStopDriver"), nullptr) << "its folder is off";
    EXPECT_TRUE(gm->tpsCharacterThings.shootingBtons->activeInHierarchy());
    EXPECT_TRUE(gm->lvl3Music);
    const std::vector<FightEnemy*> enemies = GameObject::FindObjectsOfType<FightEnemy>();
    const std::vector<FightFriend*> friends = GameObject::FindObjectsOfType<FightFriend>();
    EXPECT_EQ(enemies.size(), 9u) << "the file's posts";
    EXPECT_EQ(friends.size(), 2u);
    for (FightEnemy* e : enemies) {
        EXPECT_TRUE(e->agent->isOnNavMesh()) << e->name();
        EXPECT_EQ(e->gameObject()->layer(), FightLayers::Hostile);
    }
    EXPECT_EQ(gm->tpsCharacterThings.tpsCharacter->gameObject()->layer(), FightLayers::Friendly);
    Seconds(4.0f);
    int fighting = 0;
    // Any state but AtPost counts, so this doesn't depend on how far an enemy has got in its
    // fight.
    for (FightEnemy* e : enemies) fighting += e->state() != FightEnemy::State::AtPost ? 1 : 0;
    EXPECT_GT(fighting, 0) << "the nearest have seen the soldier";
}

// The damage is far beyond a normal health pool, and the level is decided within the call, before
// another frame runs. The cash is set just before the blow, so the drop from 1000 to 700 measures
// the cost of failing alone.
TEST_F(CampaignFightScene, TheSoldiersDeathFailsTheLevel) {
    Load(4, 0);
    MidStop();
    Seconds(5.0f);
    PlayerPrefs::SetInt(SaveKeys::TotalCash, 1000);
    gm->tpsCharacterThings.tpsCharacterHealth->TakeDamage(1e6f);
    EXPECT_TRUE(gm->levelDecided());
    EXPECT_EQ(gm->failCount, 1);
    Seconds(2.5f);
    EXPECT_EQ(PlayerPrefs::GetInt(SaveKeys::TotalCash), 700);
    EXPECT_TRUE(gm->panels[0]->activeSelf());
}

// MidStop is not called, so the group must exist but stay inactive. Its 11 direct children are
// counted through the transform.
TEST_F(CampaignFightScene, LevelTwosFightWaitsForTheParkingPoint) {
    Load(2, 1);
    Seconds(1.0f);
    ASSERT_NE(gm->lvl5EnemiesAndFriends, nullptr);
    EXPECT_FALSE(gm->lvl5EnemiesAndFriends->activeSelf());
    EXPECT_EQ(gm->lvl5EnemiesAndFriends->transform()->childCount(), 7 + 2 + 2) << "enemies, friends, two shot pools";
}

}  // namespace
}  // namespace fc
