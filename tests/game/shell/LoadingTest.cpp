#include "ShellTestSupport.h"

#include "game/common/ObjectLists.h"
#include "game/shell/Loading.h"
#include "tests/support/TestExpectations.h"

namespace fc::test {
namespace {

class LoadingTest : public ShellTest {
protected:
    Loading* MakeLoading(int tips, const char* sceneName) {
        ActivationBatch batch;
        GameObject* panel = Obj("LoadingPanel");
        Loading* loading = panel->AddComponent<Loading>();
        loading->tipsTexts = Objs("Tip", tips);
        loading->sceneName = sceneName;
        return loading;
    }
    static int ActiveCount(const std::vector<Ref<GameObject>>& list) {
        int n = 0;
        for (const Ref<GameObject>& go : list) n += go->activeSelf() ? 1 : 0;
        return n;
    }
};

// The scene leaves all tips on; each change shows exactly one. Turning them
// all back on after a change shows when the next one comes.
TEST_F(LoadingTest, TipsChangeEveryThreeSeconds) {
    test::ExpectErrorLog("no scene named 'NoSuchScene'");  // the load at 6 s has nowhere to go
    Loading* loading = MakeLoading(4, "NoSuchScene");  // shown now: the timers start
    for (float due : {3.0f, 6.0f, 9.0f}) {
        SCOPED_TRACE(due);
        Run(3.0f - dt);
        EXPECT_EQ(ActiveCount(loading->tipsTexts), 4);
        Run(dt);
        EXPECT_EQ(ActiveCount(loading->tipsTexts), 1);
        ObjectLists::SetAllActive(loading->tipsTexts, true);
    }
}

TEST_F(LoadingTest, EveryTipComesUp) {
    Loading* loading = MakeLoading(3, "NoSuchScene");
    std::vector<bool> seen(3, false);
    for (int i = 0; i < 40; ++i) {
        loading->ChangeTips();
        for (int t = 0; t < 3; ++t) seen[static_cast<std::size_t>(t)] = seen[static_cast<std::size_t>(t)] || loading->tipsTexts[static_cast<std::size_t>(t)]->activeSelf();
    }
    EXPECT_EQ(seen, std::vector<bool>(3, true));
}

TEST_F(LoadingTest, NoTipsIsLoggedOnceAndTheSceneStillLoads) {
    SceneManager::RegisterScene("Battle", [](Scene& s) { s.CreateGameObject("BattleLevel"); });
    MakeLoading(0, "Battle");
    Run(5.9f);
    EXPECT_EQ(logs.Count(LogLevel::Warning, "no tips"), 1u);
    Run(0.3f);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Battle");
}

// BACK can hide the panel before its scene loads (the level panel's play
// button shows it a second after the press): the hidden panel must load
// nothing, and shown again it waits its full six seconds again.
TEST_F(LoadingTest, ClosedAndReopenedItWaitsSixSecondsFromTheReopening) {
    SceneManager::RegisterScene("Campaign", [](Scene& s) { s.CreateGameObject("CampaignLevel"); });
    Loading* loading = MakeLoading(2, "Campaign");
    GameObject* panel = loading->gameObject();
    Run(0.5f);
    panel->SetActive(false);
    Run(Loading::sceneDelay + 1.0f);
    EXPECT_NE(SceneManager::GetActiveScene().name(), "Campaign");

    panel->SetActive(true);
    ObjectLists::SetAllActive(loading->tipsTexts, true);
    Run(Loading::tipsInterval - dt);
    EXPECT_EQ(ActiveCount(loading->tipsTexts), 2);
    Run(dt);
    EXPECT_EQ(ActiveCount(loading->tipsTexts), 1);  // the tips run again too
    Run(Loading::sceneDelay - Loading::tipsInterval - 0.1f);
    EXPECT_NE(SceneManager::GetActiveScene().name(), "Campaign");
    Run(0.3f);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Campaign");
}

TEST_F(LoadingTest, NoSceneNameIsLoggedAndNothingLoads) {
    test::ExpectErrorLog("no scene to load");
    MakeLoading(1, "");
    Run(6.5f);
    EXPECT_EQ(logs.Count(LogLevel::Error, "no scene to load"), 1u);
}

}  // namespace
}  // namespace fc::test
