/*
 * Drives a splash scene through a scripted engine harness and checks its device tier, its
 * cross-fading groups, its ad calls and the menu load that ends it. LoadSplash registers a scene
 * builder, requests the load and spends two frames, after which RunTo advances to absolute moments
 * counted from the splash's start. Tests that need ads must spawn the placement layer before
 * LoadSplash. Tier, quality level and memory override are process-wide, so SetUp and TearDown put
 * them back around each test.
 */
#include "game/shell/Splash.h"

#include "engine/platform/Application.h"
#include "engine/platform/QualitySettings.h"
#include "engine/platform/Random.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "tests/game/ads/PlacementTestSupport.h"
#include "tests/support/TestExpectations.h"

#include <gtest/gtest.h>

namespace fc::test {
namespace {

// A splash scene as the game builds it: the groups under one canvas, the
// Splash on an object of its own.
struct SplashSetup {
    // Field order matters, since tests use positional initialisers: {1} changes only the group
    // count and keeps 3 s and 1.5 s, while {2, 1.0f, 0.5f} sets all three.
    int groupCount = 3;
    float displayTime = 3.0f;
    float fadeDuration = 1.5f;
};

class SplashTest : public ::testing::Test {
protected:
    void SetUp() override {
        Random::InitState(7);
        QualitySettings::Reset();
        QualitySettings::SetQualityLevel(2);
        Splash::Device = -1;  // not a tier: shows whether the splash set one
        // Switches set by hand: the stand-in client reports itself unavailable, which is logged.
        test::AllowErrorLog("Could not resolve all service client dependencies");
        harness.UseClient(harness.ConfigWith({}), DependencyStatus::UnavailableOther);
        // The splash ends by loading this scene by name, so it has to be registered before any
        // test runs that far.
        SceneManager::RegisterScene("MainMenu", [](Scene& scene) { scene.CreateGameObject("MainMenuRoot"); });
    }
    void TearDown() override {
        Application::ClearSystemMemorySizeOverride();
        QualitySettings::Reset();
        Splash::Device = 0;
    }

    Splash* LoadSplash(const SplashSetup& setup) {
        // The builder runs later, during the load frame, so setup is captured by copy and the
        // splash member is filled only then. Registering again under the same name lets one test
        // load several splashes in turn.
        SceneManager::RegisterScene("Splash", [this, setup](Scene& scene) {
            GameObject* canvas = scene.CreateGameObject<RectTransform>("Canvas");
            GameObject* owner = scene.CreateGameObject("Splash");
            splash = owner->AddComponent<Splash>();
            splash->displayTime = setup.displayTime;
            splash->fadeDuration = setup.fadeDuration;
            for (int i = 0; i < setup.groupCount; ++i) {
                GameObject* go = scene.CreateGameObject<RectTransform>("Group" + std::to_string(i), canvas);
                splash->groups.push_back(go->AddComponent<CanvasGroup>());
            }
        });
        SceneManager::LoadScene("Splash");
        harness.engine.Frame(dt);  // the load
        harness.engine.Frame(dt);  // Start
        return splash;
    }

    // Fixed frames up to `seconds` of game time since the splash started.
    void RunTo(float seconds) {
        while (Time::time < start() + seconds - dt / 2) harness.Frames(1);
    }
    // The two frames LoadSplash spends, counted from time zero. Running other frames before it
    // would shift every moment passed to RunTo.
    float start() const { return 2 * dt; }

    // Groups switched on, in list order. Comparing the result with a one-element vector checks
    // both which group shows and that no other does.
    std::vector<CanvasGroup*> ActiveGroups() const {
        std::vector<CanvasGroup*> active;
        for (const auto& group : splash->groups)
            if (group && group->gameObject()->activeSelf()) active.push_back(group.get());
        return active;
    }

    // At 50 frames a second, bounds such as 4.96 and 5.04 lie two frames either side of the event
    // at 5 s.
    static constexpr float dt = 0.02f;
    PlacementHarness harness;
    Splash* splash = nullptr;
};

struct TierCase {
    int memoryMb;
    int device;
    int quality;
};

TEST_F(SplashTest, TheTierAndQualityFollowTheInstalledMemory) {
    // The pairs 3071/3072 and 6143/6144 pin the tier limits to the exact megabyte. Tier 2 shares
    // quality level 1 with tier 1, so quality alone doesn't tell them apart.
    const TierCase cases[] = {{1024, 0, 0}, {3071, 0, 0}, {3072, 1, 1}, {6143, 1, 1}, {6144, 2, 1}, {32768, 2, 1}};
    for (const TierCase& c : cases) {
        SCOPED_TRACE(c.memoryMb);
        Application::SetSystemMemorySizeOverride(c.memoryMb);
        // Level 2 and tier -1 are results no case expects, so a value left by the previous pass
        // can't satisfy the checks.
        QualitySettings::SetQualityLevel(2);
        Splash::Device = -1;
        LoadSplash({1});
        EXPECT_EQ(Splash::Device, c.device);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), c.quality);
    }
}

TEST_F(SplashTest, WithoutGroupsItLogsAndStaysWithoutTierOrMenu) {
    test::ExpectErrorLog("No canvas groups assigned!");
    // Enough memory for tier 2 and quality 1, so the unchanged -1 and 2 below show that tier
    // selection was not reached.
    Application::SetSystemMemorySizeOverride(8192);
    LoadSplash({0});
    EXPECT_EQ(harness.log.Count(LogLevel::Error, "No canvas groups assigned!"), 1u);
    // Well past the 8 s at which a splash with groups loads the menu.
    RunTo(12.0f);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Splash");
    EXPECT_EQ(Splash::Device, -1);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
}

TEST_F(SplashTest, StartShowsOneRandomGroupOpaqueAndHidesTheOthers) {
    LoadSplash({3});
    // The index is random, so the test accepts any valid one; the range is asserted first because
    // it subscripts the list below.
    ASSERT_GE(splash->currentIndex, 0);
    ASSERT_LT(splash->currentIndex, 3);
    const std::vector<CanvasGroup*> active = ActiveGroups();
    ASSERT_EQ(active.size(), 1u);
    EXPECT_EQ(active[0], splash->groups[splash->currentIndex].get());
    EXPECT_EQ(active[0]->alpha, 1.0f);
    EXPECT_TRUE(active[0]->interactable);
    EXPECT_TRUE(active[0]->blocksRaycasts);
    for (const auto& group : splash->groups) {
        if (group.get() == active[0]) continue;
        EXPECT_EQ(group->alpha, 0.0f);
        EXPECT_FALSE(group->interactable);
        EXPECT_FALSE(group->blocksRaycasts);
    }
}

TEST_F(SplashTest, SetAlphaMakesAGroupUsableOnlyWhenNearlyOpaque) {
    LoadSplash({3});
    CanvasGroup* group = splash->groups[1].get();
    // The limit is strict: 0.9 is still unusable and 0.91 is usable. Even at alpha 0 the group
    // stays active, and SetAlpha leaves it the only active one.
    const std::pair<float, bool> cases[] = {{0.0f, false}, {0.5f, false}, {0.9f, false}, {0.91f, true}, {1.0f, true}};
    for (const auto& [alpha, usable] : cases) {
        SCOPED_TRACE(alpha);
        splash->SetAlpha(group, alpha);
        EXPECT_EQ(group->alpha, alpha);
        EXPECT_EQ(group->interactable, usable);
        EXPECT_EQ(group->blocksRaycasts, usable);
        EXPECT_EQ(ActiveGroups(), std::vector<CanvasGroup*>{group});
    }
}

TEST_F(SplashTest, TwoGroupsFadeIntoEachOtherAfterEachDisplayTime) {
    LoadSplash({2});
    const int first = splash->currentIndex;
    CanvasGroup* a = splash->groups[first].get();
    CanvasGroup* b = splash->groups[1 - first].get();

    RunTo(2.9f);
    EXPECT_EQ(ActiveGroups(), std::vector<CanvasGroup*>{a});
    // The fade runs from 3.0 s to 4.5 s, so 3.75 s is its midpoint and alpha should be near 0.5.
    // The index still names the outgoing group and moves on only once the fade is over.
    RunTo(3.75f);  // mid-fade: only the incoming group, half transparent, not usable
    EXPECT_EQ(ActiveGroups(), std::vector<CanvasGroup*>{b});
    EXPECT_GT(b->alpha, 0.3f);
    EXPECT_LT(b->alpha, 0.7f);
    EXPECT_FALSE(b->interactable);
    EXPECT_EQ(splash->currentIndex, first);
    RunTo(4.6f);
    EXPECT_EQ(ActiveGroups(), std::vector<CanvasGroup*>{b});
    EXPECT_EQ(b->alpha, 1.0f);
    EXPECT_EQ(a->alpha, 0.0f);
    EXPECT_TRUE(b->interactable);
    EXPECT_EQ(splash->currentIndex, 1 - first);
}

TEST_F(SplashTest, TheCycleKeepsAlternatingBetweenTwoGroups) {
    LoadSplash({2, 1.0f, 0.5f});  // a cycle every 1.5 s
    const int first = splash->currentIndex;
    for (int cycle = 1; cycle <= 4; ++cycle) {
        // Checks fall 0.1 s after each fade ends, at 1.6, 3.1, 4.6 and 6.1 s, all before the menu
        // replaces the splash at 8 s.
        RunTo(1.5f * cycle + 0.1f);
        EXPECT_EQ(splash->currentIndex, (first + cycle) % 2) << "cycle " << cycle;
        EXPECT_EQ(splash->groups[splash->currentIndex]->alpha, 1.0f);
    }
}

TEST_F(SplashTest, OneGroupStaysAndTheMenuStillLoads) {
    LoadSplash({1});
    CanvasGroup* only = splash->groups[0].get();
    RunTo(7.9f);
    EXPECT_EQ(ActiveGroups(), std::vector<CanvasGroup*>{only});
    EXPECT_EQ(only->alpha, 1.0f);
    RunTo(8.1f);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "MainMenu");
}

TEST_F(SplashTest, InterstitialAtFiveSecondsBannersAndMenuAtEight) {
    harness.SpawnFacade();
    CallAds* placements = harness.SpawnPlacements();
    ASSERT_NE(placements, nullptr);
    CallAds::AllAds = CallAds::SplashInt = CallAds::TopBannerrLEFT = CallAds::TopBannerrRIGHT = true;
    // Drops calls recorded while the facade and placements were starting, so the counts below
    // belong to the splash alone.
    harness.sdk->ClearCalls();
    LoadSplash({3});

    RunTo(4.96f);
    EXPECT_TRUE(harness.sdk->Calls("Show", AdKind::Interstitial).empty());
    RunTo(5.04f);
    EXPECT_EQ(harness.sdk->Calls("Show", AdKind::Interstitial).size(), 1u);
    EXPECT_EQ(Time::timeScale, 1.0f);

    RunTo(7.96f);
    EXPECT_TRUE(harness.sdk->Calls("LoadBanner").empty());
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Splash");
    RunTo(8.04f);
    const auto banners = harness.sdk->Calls("LoadBanner");
    ASSERT_EQ(banners.size(), 2u);
    EXPECT_EQ(banners[0].position, AdPosition::TopLeft);
    EXPECT_EQ(banners[1].position, AdPosition::TopRight);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "MainMenu");
    EXPECT_EQ(CallAds::instance, placements) << "the placement layer survives the load";
}

TEST_F(SplashTest, TheMenuLoadsAtEightSecondsOfGameTimeEvenWithAdsOff) {
    harness.SpawnPlacements();
    LoadSplash({3});
    // Set after LoadSplash so its two frames run at full speed and start() stays right. RunTo
    // waits on scaled time, so reaching 4.9 s takes twice the usual frames; a splash counting
    // unscaled time would already have fired its interstitial placement and reset the scale.
    Time::timeScale = 0.5f;  // game time runs at half speed until the interstitial placement resets it
    RunTo(4.9f);
    EXPECT_EQ(Time::timeScale, 0.5f);
    RunTo(5.1f);
    EXPECT_EQ(Time::timeScale, 1.0f) << "the placement restores the time scale even with its switch off";
    RunTo(7.95f);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Splash");
    RunTo(8.1f);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "MainMenu");
}

}  // namespace
}  // namespace fc::test
