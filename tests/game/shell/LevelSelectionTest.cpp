#include "ShellTestSupport.h"

#include "engine/ui/Button.h"
#include "game/common/SaveKeys.h"
#include "game/shell/Loading.h"

namespace fc::test {
namespace {

// The campaign and battle panels as a scene lays them out: level buttons
// that start locked (not interactable) under lock overlays, a loading panel
// that loads the mode's scene.
class LevelSelectionTest : public ShellTest {
protected:
    LevelSelectionTest() {
        SceneManager::RegisterScene("Campaign", [](Scene& s) { s.CreateGameObject("CampaignLevel"); });
        SceneManager::RegisterScene("Battle", [](Scene& s) { s.CreateGameObject("BattleLevel"); });
        loadedListener = SceneManager::sceneLoaded.AddListener([this](Scene& scene, LoadSceneMode) {
            loadedScene = scene.name();
            loadedAt = engine.scaledNow();
        });
    }
    ~LevelSelectionTest() override { SceneManager::sceneLoaded.RemoveListener(loadedListener); }

    std::vector<Ref<GameObject>> LockedButtons(std::string_view prefix, int count) {
        std::vector<Ref<GameObject>> buttons = Objs(prefix, count);
        for (const Ref<GameObject>& go : buttons) go->AddComponent<Button>()->SetInteractable(false);
        return buttons;
    }
    static std::vector<bool> Interactable(const std::vector<Ref<GameObject>>& buttons) {
        std::vector<bool> flags;
        for (const Ref<GameObject>& go : buttons) flags.push_back(go->GetComponent<Button>()->interactable());
        return flags;
    }
    static std::vector<bool> Not(std::vector<bool> flags) {
        for (auto&& f : flags) f = !f;
        return flags;
    }

    GameObject* MakeLoadingPanel(const char* name, const char* sceneName) {
        ActivationBatch batch;
        GameObject* panel = Obj(name, nullptr, false);
        panel->AddComponent<Loading>()->sceneName = sceneName;
        return panel;
    }

    // Built inactive, as the panel waits in the menu; Start runs when shown.
    LevelSelection* MakeCampaign() {
        GameObject* panel = Obj("CampaignLevelPanel", nullptr, false);
        LevelSelection* s = panel->AddComponent<LevelSelection>();
        s->Lockbtn = Objs("Lock", 5);
        s->UnLockbtn = LockedButtons("Level", 5);
        s->selectImages = Objs("Select", 5, false);
        s->LevelPanel = panel;
        s->LoadingPanel = MakeLoadingPanel("CampaignLoading", "Campaign");
        s->selectBton = Obj("Play", nullptr, false);
        return s;
    }

    LevelSelectionWorldWar* MakeBattle(int levels) {
        GameObject* panel = Obj("BattleLevelPanel", nullptr, false);
        LevelSelectionWorldWar* s = panel->AddComponent<LevelSelectionWorldWar>();
        s->Lockbtn = Objs("BattleLock", levels);
        s->UnLockbtn = LockedButtons("BattleLevel", levels);
        s->LevelPanel = panel;
        s->LoadingPanel = MakeLoadingPanel("BattleLoading", "Battle");
        return s;
    }

    void Show(Behaviour* panel) {
        panel->gameObject()->SetActive(true);
        Run(dt);
    }

    Event<Scene&, LoadSceneMode>::ListenerId loadedListener = 0;
    std::string loadedScene;
    double loadedAt = -1.0;
};

TEST_F(LevelSelectionTest, EmptyStorePreselectsTheFirstLevelAndUnlocksNothing) {
    LevelSelection::LevelNo = 3;
    Time::timeScale = 0.0f;
    LevelSelection* s = MakeCampaign();
    Show(s);
    EXPECT_EQ(LevelSelection::currentLevelIndex, 0);
    EXPECT_EQ(LevelSelection::LevelNo, 0);
    EXPECT_EQ(Interactable(s->UnLockbtn), std::vector<bool>(5, false));
    EXPECT_EQ(ActiveFlags(s->Lockbtn), std::vector<bool>(5, true));
    EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);
    EXPECT_EQ(Application::targetFrameRate(), 60);
}

TEST_F(LevelSelectionTest, SavedPositionIsClampedAndItsLevelPreselected) {
    struct Case {
        int saved;
        int position;
        int level;
    };
    const Case cases[] = {{7, 4, 3}, {-2, 0, 0}, {1, 1, 2}, {3, 3, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        PlayerPrefs::SetInt(SaveKeys::CurrentLevelIndex, c.saved);
        LevelSelection* s = MakeCampaign();
        Show(s);
        EXPECT_EQ(LevelSelection::currentLevelIndex, c.position);
        EXPECT_EQ(LevelSelection::LevelNo, c.level);
        EXPECT_EQ(PlayerPrefs::GetInt(SaveKeys::CurrentLevelIndex), c.saved);  // only read
        Object::DestroyImmediate(s->gameObject());
    }
}

// The saved position is the level to play next: its card is highlighted and
// the play button is there from the start, so one press plays it.
TEST_F(LevelSelectionTest, ThePreselectedCardIsHighlightedAndPlaysWithoutAChoice) {
    PlayerPrefs::SetInt(SaveKeys::CurrentLevelIndex, 2);
    LevelSelection* s = MakeCampaign();
    Show(s);
    EXPECT_EQ(ActiveFlags(s->selectImages), Only(5, 2));
    EXPECT_TRUE(s->selectBton->activeSelf());
    s->SelectBtonFn();
    Run(7.2f);
    EXPECT_EQ(loadedScene, "Campaign");
    EXPECT_EQ(LevelSelection::LevelNo, 1);  // position 2 plays level 1
}

// Closed and shown again (BACK, then the campaign again) the panel keeps the
// player's choice; a play cut short by closing the panel within its second
// shows no loading panel, and the next press plays.
TEST_F(LevelSelectionTest, ClosedAndReopenedItKeepsTheChoiceAndPlaysAgain) {
    LevelSelection* s = MakeCampaign();
    Show(s);
    s->LevelSelect(3);
    s->SelectBtonFn();
    Run(0.5f);
    s->gameObject()->SetActive(false);
    Run(1.0f);
    EXPECT_FALSE(s->LoadingPanel->activeSelf());

    Show(s);
    EXPECT_EQ(ActiveFlags(s->selectImages), Only(5, 3));
    EXPECT_TRUE(s->selectBton->activeSelf());
    EXPECT_EQ(LevelSelection::LevelNo, 4);
    s->SelectBtonFn();
    Run(1.0f);
    EXPECT_TRUE(s->LoadingPanel->activeSelf());
    Run(6.2f);
    EXPECT_EQ(loadedScene, "Campaign");
    EXPECT_EQ(LevelSelection::LevelNo, 4);
}

// "UnlockLevel" keys carry level numbers; element i belongs to position i,
// whose level number is levelOrder[i].
TEST_F(LevelSelectionTest, ElementsUnlockByTheLevelNumberAtTheirPosition) {
    PlayerPrefs::SetInt(SaveKeys::Composed(SaveKeys::UnlockLevel, 2), 1);  // position 1
    PlayerPrefs::SetInt(SaveKeys::Composed(SaveKeys::UnlockLevel, 3), 1);  // position 4
    PlayerPrefs::SetInt(SaveKeys::Composed(SaveKeys::UnlockLevel, 1), 2);  // not 1: stays locked
    LevelSelection* s = MakeCampaign();
    Show(s);
    const std::vector<bool> unlocked = {false, true, false, false, true};
    EXPECT_EQ(Interactable(s->UnLockbtn), unlocked);
    EXPECT_EQ(ActiveFlags(s->Lockbtn), Not(unlocked));
}

// Short lists (a scene with fewer buttons, or an empty element) are skipped.
TEST_F(LevelSelectionTest, ShortOrEmptyListsAreSkipped) {
    for (int level : LevelSelection::levelOrder) PlayerPrefs::SetInt(SaveKeys::Composed(SaveKeys::UnlockLevel, level), 1);
    LevelSelection* s = MakeCampaign();
    s->UnLockbtn.resize(2);
    s->Lockbtn[1] = nullptr;
    s->selectImages.clear();
    Show(s);
    s->LevelSelect(4);
    EXPECT_EQ(Interactable(s->UnLockbtn), (std::vector<bool>{true, true}));
    EXPECT_EQ(LevelSelection::LevelNo, 3);
}

TEST_F(LevelSelectionTest, ChoosingAPositionSelectsItsLevelNotTheProgress) {
    PlayerPrefs::SetInt(SaveKeys::CurrentLevelIndex, 2);
    LevelSelection* s = MakeCampaign();
    Show(s);
    s->LevelSelect(3);
    EXPECT_EQ(LevelSelection::LevelNo, 4);
    EXPECT_EQ(LevelSelection::currentLevelIndex, 2);
    EXPECT_EQ(ActiveFlags(s->selectImages), Only(5, 3));
    EXPECT_TRUE(s->selectBton->activeSelf());

    for (int bad : {5, -1}) {
        logs.Clear();
        s->LevelSelect(bad);
        EXPECT_EQ(LevelSelection::LevelNo, 4);
        EXPECT_EQ(ActiveFlags(s->selectImages), Only(5, 3));
        EXPECT_EQ(logs.Count(LogLevel::Warning, "no campaign position"), 1u);
    }
}

// 1 s from the play button to the loading panel, then 6 s on it.
TEST_F(LevelSelectionTest, PlayShowsTheLoadingPanelAfterOneSecondAndLoadsSixLater) {
    LevelSelection* s = MakeCampaign();
    Show(s);
    s->LevelSelect(1);
    s->SelectBtonFn();
    const double pressed = engine.scaledNow();

    Run(1.0f - dt);
    EXPECT_TRUE(s->LevelPanel->activeSelf());
    EXPECT_FALSE(s->LoadingPanel->activeSelf());
    Run(dt);
    EXPECT_FALSE(s->LevelPanel->activeSelf());
    EXPECT_TRUE(s->LoadingPanel->activeSelf());

    Run(6.5f);
    EXPECT_EQ(loadedScene, "Campaign");
    EXPECT_GE(loadedAt - pressed, 7.0);
    EXPECT_LT(loadedAt - pressed, 7.0 + 6 * dt);  // a background load takes a few frames
    EXPECT_EQ(LevelSelection::LevelNo, 2);
}

TEST_F(LevelSelectionTest, PlayAsksForTheCampaignLevelsAdsHalfwayThrough) {
    InstallAds({&CallAds::AllAds, &CallAds::CargomodeLevels, &CallAds::Rectangle});
    LevelSelection* s = MakeCampaign();
    Show(s);
    sdk->ClearCalls();
    s->SelectBtonFn();
    Run(0.5f - dt);
    EXPECT_EQ(InterstitialShows(), 0u);
    Run(dt);
    EXPECT_EQ(InterstitialShows(), 1u);
    EXPECT_EQ(BannerCalls(), (std::vector<std::string>{"LoadBanner bottom left"}));
}

TEST_F(LevelSelectionTest, BattleLevelLoadsSixSecondsAfterItsButton) {
    InstallAds({&CallAds::AllAds, &CallAds::WorldWarLevels});
    LevelSelectionWorldWar* s = MakeBattle(4);
    Show(s);
    sdk->ClearCalls();
    s->LevelSelect(2);
    const double pressed = engine.scaledNow();
    EXPECT_EQ(LevelSelectionWorldWar::LevelNo, 2);
    EXPECT_FALSE(s->LevelPanel->activeSelf());
    EXPECT_TRUE(s->LoadingPanel->activeSelf());
    EXPECT_EQ(InterstitialShows(), 1u);

    Run(5.5f);
    EXPECT_TRUE(loadedScene.empty());
    Run(1.0f);
    EXPECT_EQ(loadedScene, "Battle");
    EXPECT_GE(loadedAt - pressed, 6.0);
    EXPECT_LT(loadedAt - pressed, 6.0 + 6 * dt);
}

// Closed (BACK) and opened again, the battle panel keeps its unlocked rows
// and a row still leads to its battle.
TEST_F(LevelSelectionTest, TheBattlePanelClosedAndReopenedStillLeadsToItsBattle) {
    PlayerPrefs::SetInt(SaveKeys::Composed(SaveKeys::WorldWarLevels, 0), 1);
    LevelSelectionWorldWar* s = MakeBattle(3);
    Show(s);
    const std::vector<bool> unlocked = Interactable(s->UnLockbtn);
    s->gameObject()->SetActive(false);
    Run(1.0f);
    Show(s);
    EXPECT_EQ(Interactable(s->UnLockbtn), unlocked);
    s->LevelSelect(1);
    EXPECT_TRUE(s->LoadingPanel->activeSelf());
    Run(6.2f);
    EXPECT_EQ(loadedScene, "Battle");
    EXPECT_EQ(LevelSelectionWorldWar::LevelNo, 1);
}

TEST_F(LevelSelectionTest, BattleElementsUnlockByLevelNumber) {
    PlayerPrefs::SetInt(SaveKeys::Composed(SaveKeys::WorldWarLevels, 0), 1);
    PlayerPrefs::SetInt(SaveKeys::Composed(SaveKeys::WorldWarLevels, 2), 1);
    PlayerPrefs::SetInt(SaveKeys::Composed(SaveKeys::WorldWarLevels, 9), 1);  // beyond the panel
    LevelSelectionWorldWar* s = MakeBattle(4);
    Show(s);
    const std::vector<bool> unlocked = {true, false, true, false};
    EXPECT_EQ(Interactable(s->UnLockbtn), unlocked);
    EXPECT_EQ(ActiveFlags(s->Lockbtn), Not(unlocked));
    EXPECT_EQ(Application::targetFrameRate(), -1);
}

// The manager indexes its level list with LevelNo: a level the panel does
// not offer must not reach it.
TEST_F(LevelSelectionTest, BattleLevelOutsideThePanelIsRefused) {
    LevelSelectionWorldWar::LevelNo = 1;
    LevelSelectionWorldWar* s = MakeBattle(3);
    Show(s);
    for (int bad : {3, -1}) {
        s->LevelSelect(bad);
        EXPECT_EQ(LevelSelectionWorldWar::LevelNo, 1);
        EXPECT_TRUE(s->LevelPanel->activeSelf());
        EXPECT_FALSE(s->LoadingPanel->activeSelf());
    }
    EXPECT_EQ(logs.Count(LogLevel::Warning, "no battle level"), 2u);
}

}  // namespace
}  // namespace fc::test
