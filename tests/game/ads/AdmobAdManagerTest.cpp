/*
 * Drives the ad manager against a scripted ads service and checks who owns the static instance,
 * which unit ids are requested, how worker results reach the main thread, and how interstitials
 * are shown, replaced and timed. A test builds a manager, then alternates service flushes with
 * engine frames: a flush raises results on the worker, and the frame drains them into the manager.
 * Many expectations are counts from the service's record of calls, so tests start with a clean
 * record or subtract a baseline.
 */
#include "AdmobAdManagerTestSupport.h"

#include "engine/core/SceneManager.h"
#include "services/ads/AdsConfig.h"
#include "services/ads/InterstitialAd.h"
#include "tests/support/TestExpectations.h"

#include <thread>

namespace fc::test {
namespace {

using Kind = AdKind;

// ---- creation ----

TEST_F(AdsFacadeTest, FirstManagerIsTheInstanceSurvivesSceneLoadsAndClearsItOnDestroy) {
    SceneManager::RegisterScene("Next", [](Scene&) {});
    AdmobAdManager* first = MakeManager();
    AdmobAdManager* second = MakeManager();
    EXPECT_EQ(AdmobAdManager::instance, first);

    SceneManager::LoadScene("Next");
    Pump();
    Ref<AdmobAdManager> kept(first);
    ASSERT_TRUE(kept);
    EXPECT_EQ(AdmobAdManager::instance, first);

    // Destroy takes effect during a frame, so one is run before the checks; the Ref then tests
    // false, where the raw pointer would merely dangle.
    Object::Destroy(first->gameObject());
    engine.Frame(dt);
    EXPECT_EQ(AdmobAdManager::instance, nullptr);
    EXPECT_FALSE(kept);
    (void)second;
}

TEST_F(AdsFacadeTest, InitialisationLogsAndLoadsEachKindInOrder) {
    MakeManager();
    EXPECT_FALSE(logs.Contains("startInit"));  // not before the service answers
    Pump();
    EXPECT_EQ(logs.Count(LogLevel::Info, "startInit"), 1u);
    std::vector<Kind> order;
    // Calls without a kind gives one list across the kinds, so comparing it whole catches a wrong
    // order as well as a missing or repeated load.
    for (const AdsCall& c : sdk->Calls("Load")) order.push_back(c.kind);
    const std::vector<Kind> expected = {Kind::Interstitial, Kind::AppOpen, Kind::RewardedInterstitial, Kind::Rewarded};
    EXPECT_EQ(order, expected);
}

TEST_F(AdsFacadeTest, UnitIdsFallBackToTheServiceTestIds) {
    struct Case {
        const char* configured;
        bool showTestAds;
        bool expectTestId;
    };
    // In the third case an id is configured, yet the test switch wins and the service's test id is
    // requested. An empty id gives the test id even with the switch off.
    const Case cases[] = {{"made-up-id", false, false}, {"", false, true}, {"made-up-id", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("id '") + c.configured + "' test ads " + (c.showTestAds ? "on" : "off"));
        sdk->ClearCalls();
        AdmobAdManager* m = MakeReadyManager([&](AdmobAdManager& a) {
            a.interstitialAdID = a.rewardedVideoID = a.RewardeInterstitialAdID = a.appOpenAdID = c.configured;
            a.ShowTestAds = c.showTestAds;
        });
        for (Kind kind : {Kind::Interstitial, Kind::Rewarded, Kind::RewardedInterstitial, Kind::AppOpen}) {
            const std::vector<std::string> ids = RequestedIds("Load", kind);
            ASSERT_EQ(ids.size(), 1u) << AdKindName(kind);
            EXPECT_EQ(ids[0], c.expectTestId ? AdsSdk::TestUnitId(kind) : std::string(c.configured)) << AdKindName(kind);
        }
        // Gone before the next case, whose manager would otherwise be the second one and not the
        // instance.
        Object::DestroyImmediate(m->gameObject());
    }
}

TEST_F(AdsFacadeTest, ConfigFileFeedsTheManagerAndAMalformedOneGivesTestIds) {
    test::ExpectErrorLog("Ads config test is not a JSON object");
    AdsConfig good = AdsConfig::Parse(R"({"interstitialAdID": "cfg-int", "wantToShowVideoAd": false})", "test");
    AdsConfig broken = AdsConfig::Parse("{ not json", "test");
    AdmobAdManager* m = AdmobAdManager::Spawn(SceneManager::GetActiveScene(), good);
    Pump();
    EXPECT_EQ(RequestedIds("Load", Kind::Interstitial), std::vector<std::string>{"cfg-int"});
    EXPECT_EQ(Loads(Kind::Rewarded), 0u);
    ASSERT_TRUE(m->noNetPanel);
    EXPECT_FALSE(m->noNetPanel->activeSelf());
    Object::DestroyImmediate(m->gameObject());

    sdk->ClearCalls();
    AdmobAdManager::Spawn(SceneManager::GetActiveScene(), broken);
    Pump();
    EXPECT_EQ(RequestedIds("Load", Kind::Interstitial),
              std::vector<std::string>{AdsSdk::TestUnitId(Kind::Interstitial)});
}

// ---- threading ----

TEST_F(AdsFacadeTest, WorkerThreadResultsChangeStateOnlyInTheMainThreadDrain) {
    AdmobAdManager* m = MakeManager();
    Pump(1);  // initialised; the loads went out
    // The single round above answered the initialisation and let the manager request its ads. This
    // flush delivers the load results without a frame, so they wait in the queue.
    sdk->Flush();
    // Every load result has been raised on the worker by now, and none has
    // touched the manager yet.
    EXPECT_EQ(m->_interstitialAd, nullptr);
    EXPECT_EQ(m->_rewardedAd, nullptr);
    EXPECT_FALSE(m->isLoadedRewardedIntersitialAd);
    EXPECT_GE(MainThreadQueue::Pending(), 4u);

    MainThreadQueue::Drain();
    EXPECT_NE(m->_interstitialAd, nullptr);
    EXPECT_NE(m->_rewardedAd, nullptr);
    EXPECT_NE(m->appOpenAd, nullptr);
    EXPECT_TRUE(m->isLoadedRewardedIntersitialAd);
}

TEST_F(AdsFacadeTest, EventsQueuedForADestroyedManagerAreDropped) {
    AdmobAdManager* m = MakeManager();
    Pump(1);
    sdk->Flush();
    ASSERT_GT(MainThreadQueue::Pending(), 0u);
    // Destroyed while its results are still queued, so the drain runs callbacks whose manager no
    // longer exists.
    Object::DestroyImmediate(m->gameObject());
    MainThreadQueue::Drain();  // must not touch the freed manager (ASan)
    EXPECT_EQ(AdmobAdManager::instance, nullptr);
}

// ---- interstitial ----

TEST_F(AdsFacadeTest, InterstitialTruthTable) {
    enum class State { Loaded, NoFill, Expired, InFlight };
    struct Case {
        const char* name;
        bool stopShowingAds;
        State state;
        bool shows;
        std::size_t loadsAfterShow;  // requests made by the show call
        bool loadingFlagAfter;
    };
    const Case cases[] = {
        {"loaded", false, State::Loaded, true, 0, false},
        {"stopped", true, State::Loaded, false, 0, false},
        {"load failed", false, State::NoFill, false, 1, true},
        {"loaded but expired", false, State::Expired, false, 1, true},
        {"request in flight", false, State::InFlight, false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sdk->ClearCalls();
        // Fill and completion are set before the manager is built, because its first requests are
        // made during that call.
        sdk->SetFill(Kind::Interstitial, c.state != State::NoFill);
        sdk->SetCompleteInstantly(c.state != State::InFlight);
        AdmobAdManager* m = MakeReadyManager([&](AdmobAdManager& a) { a.stopShowingAds = c.stopShowingAds; });
        if (c.state == State::InFlight) {
            sdk->Flush();
            engine.Frame(dt);  // initialisation is held too: release it alone
            // Nothing was delivered while completions were held, so the manager is still
            // uninitialised here. Releasing the initialisation lets it request its ads, and those
            // requests then stay pending, which is the in-flight state.
            sdk->CompletePending();
            Pump(1);
            ASSERT_TRUE(m->isLoadingIntersitialAd);
        }
        if (c.state == State::Expired) sdk->ExpireLoadedAds();
        // The baseline leaves out the load made at start-up: in the failed case the count goes
        // from 1 to 2, so the show call itself accounts for 1.
        const std::size_t loadsBefore = Loads(Kind::Interstitial);

        m->ShowAdmobInterstitialAd();
        // Checked before any further frame: without the loading panel the show happens inside the
        // call, and a replacement request has not been answered yet, so its loading flag is still
        // up.
        EXPECT_EQ(Shows(Kind::Interstitial), c.shows ? 1u : 0u);
        EXPECT_EQ(Loads(Kind::Interstitial) - loadsBefore, c.loadsAfterShow);
        if (!c.shows) {
            EXPECT_EQ(m->isLoadingIntersitialAd, c.loadingFlagAfter);
        }

        Pump();
        if (c.shows) {
            // Shown, closed, and the next one requested at once.
            EXPECT_TRUE(logs.Contains("Intersitial ad opened"));
            EXPECT_TRUE(logs.Contains("intersitial ad closed"));
            EXPECT_EQ(Loads(Kind::Interstitial) - loadsBefore, 1u);
        }
        Object::DestroyImmediate(m->gameObject());
        // The service and the log outlive the case, so held completions, missing fill and old log
        // lines must not leak into the next one.
        sdk->SetCompleteInstantly(true);
        sdk->SetFill(true);
        logs.Clear();
    }
}

TEST_F(AdsFacadeTest, ExpiredInterstitialIsReplacedOnTheNextShow) {
    AdmobAdManager* m = MakeReadyManager();
    sdk->ExpireLoadedAds();
    m->ShowAdmobInterstitialAd();  // cannot show: a fresh request instead
    Pump();
    ASSERT_NE(m->_interstitialAd, nullptr);
    EXPECT_TRUE(m->_interstitialAd->CanShowAd());
    m->ShowAdmobInterstitialAd();
    EXPECT_EQ(Shows(Kind::Interstitial), 1u);
}

TEST_F(AdsFacadeTest, FailedToOpenInterstitialClearsTheFlagsAndRequestsAgain) {
    AdmobAdManager* m = MakeReadyManager();
    sdk->SetShowFails(true);
    // Raised by hand so that the failure handler's clearing of it can be seen.
    m->wentToBackground = true;
    const std::size_t before = Loads(Kind::Interstitial);
    m->ShowAdmobInterstitialAd();
    Pump();
    EXPECT_TRUE(logs.Contains("fail To load"));
    EXPECT_TRUE(logs.Contains("intersitial ad fail to load"));
    EXPECT_FALSE(m->wentToBackground);
    EXPECT_EQ(Loads(Kind::Interstitial) - before, 1u);
}

TEST_F(AdsFacadeTest, FailedInterstitialRequestIsNotRetriedUntilTheNextShow) {
    sdk->SetFill(Kind::Interstitial, false);
    AdmobAdManager* m = MakeReadyManager();
    EXPECT_TRUE(logs.Contains("interstitial ad failed to load an ad with error : "));
    EXPECT_FALSE(m->isLoadingIntersitialAd);
    // Five more rounds would expose a retry loop; the count stays at the one start-up request.
    Pump(5);
    EXPECT_EQ(Loads(Kind::Interstitial), 1u);
}

// ---- the time-scale rule ----

TEST_F(AdsFacadeTest, LoadingPanelHoldsTheGameForTwoRealSecondsBeforeTheInterstitial) {
    AdmobAdManager* m = MakeReadyManager([](AdmobAdManager& a) { a.showLoadingAdsPanel = true; });
    Time::timeScale = 1.0f;
    m->ShowAdmobInterstitialAd();
    EXPECT_EQ(static_cast<float>(Time::timeScale), 0.0f);
    EXPECT_EQ(m->currentTimeScale, 1.0f);
    // 1.9 s at 0.01 s a frame is 190 frames, and 0.2 s more makes 210, so the checks sit either
    // side of the two-second wait. The wait has to run on unscaled time, since the scaled clock
    // stands still.
    Run(1.9f);
    EXPECT_EQ(Shows(Kind::Interstitial), 0u);
    EXPECT_EQ(static_cast<float>(Time::timeScale), 0.0f);
    Run(0.2f);
    EXPECT_EQ(Shows(Kind::Interstitial), 1u);
    // Not touched when the ad closes.
    Pump();
    EXPECT_EQ(static_cast<float>(Time::timeScale), 0.0f);
}

TEST_F(AdsFacadeTest, InterstitialNotReadyRestoresTheSavedTimeScale) {
    sdk->SetFill(Kind::Interstitial, false);
    AdmobAdManager* m = MakeReadyManager([](AdmobAdManager& a) { a.showLoadingAdsPanel = true; });
    // Half speed instead of 1, so restoring the saved value differs from simply setting full
    // speed.
    Time::timeScale = 0.5f;
    m->ShowAdmobInterstitialAd();
    EXPECT_EQ(static_cast<float>(Time::timeScale), 0.0f);
    Run(2.1f);
    EXPECT_EQ(static_cast<float>(Time::timeScale), 0.5f);
    EXPECT_EQ(Loads(Kind::Interstitial), 2u);
}

TEST_F(AdsFacadeTest, WithoutTheLoadingPanelTheInterstitialShowsInsideTheCall) {
    AdmobAdManager* m = MakeReadyManager();
    Time::timeScale = 0.25f;
    m->ShowAdmobInterstitialAd();
    EXPECT_EQ(Shows(Kind::Interstitial), 1u);
    EXPECT_EQ(m->currentTimeScale, 0.25f);
    EXPECT_EQ(static_cast<float>(Time::timeScale), 0.25f);
}

TEST_F(AdsFacadeTest, SavedTimeScaleStartsAtOneSoAnEarlyRewardedInterstitialCannotFreezeTheGame) {
    AdmobAdManager* m = MakeReadyManager();
    // No interstitial has saved a scale yet, so this is the starting value. A start at 0 would
    // stop the game if it were put back after the ad.
    EXPECT_EQ(m->currentTimeScale, 1.0f);
    int rewards = 0;
    m->ShowRewardedInterstitialAd([&] { ++rewards; });
    Pump();
    EXPECT_TRUE(logs.Contains("Rewarded interstitial ad recorded an impression."));
    EXPECT_EQ(static_cast<float>(Time::timeScale), 1.0f);
    Run(0.6f);
    EXPECT_EQ(rewards, 1);
}

}  // namespace
}  // namespace fc::test
