/*
 * These tests follow a reward from the ad service to the caller's action, for rewarded ads and
 * rewarded interstitials. The service reports the reward, a frame brings it to the main thread,
 * and the action runs after half a second of game time, provided that its requester, or the scene
 * that asked, still exists. Tests control the service through sdk, move time on with Pump and Run,
 * and then count rewards, recorded calls or log lines. Fill settings and manager options are
 * applied before the manager is ready, because its first loads happen by then.
 */
#include "AdmobAdManagerTestSupport.h"

#include "engine/core/SceneManager.h"

namespace fc::test {
namespace {

using Kind = AdKind;

// Something in a scene that asks for a reward and counts what it gets.
class RewardTaker : public Behaviour {
public:
    int rewards = 0;
    void Take() { ++rewards; }
};

TEST_F(AdsFacadeTest, RewardArrivesOnceHalfASecondOfGameTimeAfterTheService) {
    AdmobAdManager* m = MakeReadyManager();
    // The ad now stays open until FinishShownAd(), so the wait can be measured from a known
    // moment.
    sdk->SetCompleteInstantly(false);
    int rewards = 0;
    m->ShowRewardedVideoAd([&] { ++rewards; });
    ASSERT_EQ(Shows(Kind::Rewarded), 1u);
    ASSERT_TRUE(sdk->FinishShownAd(true));
    Pump(1);  // the reward reaches the main thread here
    EXPECT_TRUE(logs.Contains("Rewarded ad rewarded the user. Type: coins, amount: 10."));
    // 0.45 s stops just short of the half-second wait and the next 0.1 s crosses it. The last full
    // second shows that the action is not run again.
    Run(0.45f);
    EXPECT_EQ(rewards, 0);
    Run(0.1f);
    EXPECT_EQ(rewards, 1);
    Run(1.0f);
    EXPECT_EQ(rewards, 1);
}

TEST_F(AdsFacadeTest, RewardWaitsWhileTheGameIsAtTimeScaleZero) {
    AdmobAdManager* m = MakeReadyManager();
    int rewards = 0;
    m->ShowRewardedVideoAd([&] { ++rewards; });
    // This frame brings the reward to the main thread, so the wait has begun when time is stopped.
    Pump(1);
    Time::timeScale = 0.0f;
    // Three seconds is six times the wait, yet none of it counts at time scale 0. After the scale
    // is restored, 0.6 s is enough to finish it.
    Run(3.0f);
    EXPECT_EQ(rewards, 0);
    Time::timeScale = 1.0f;
    Run(0.6f);
    EXPECT_EQ(rewards, 1);
}

TEST_F(AdsFacadeTest, AServiceThatReportsTheRewardTwiceStillPaysOnce) {
    AdmobAdManager* m = MakeReadyManager();
    sdk->SetCompleteInstantly(false);
    int rewards = 0;
    m->ShowRewardedVideoAd([&] { ++rewards; });
    // No frame runs between the two reports, so both have been made before the main thread handles
    // either.
    ASSERT_TRUE(sdk->RepeatReward());
    ASSERT_TRUE(sdk->RepeatReward());
    Run(1.0f);
    EXPECT_EQ(rewards, 1);
}

TEST_F(AdsFacadeTest, NoRewardWithoutACompletedAd) {
    AdmobAdManager* m = MakeReadyManager();
    sdk->SetRewardGranted(false);
    int rewards = 0;
    // The manager already made one request while getting ready, so the test compares counts from
    // before and after the show.
    const std::size_t loadsBefore = Loads(Kind::Rewarded);
    m->ShowRewardedVideoAd([&] { ++rewards; });
    Run(1.0f);
    EXPECT_EQ(rewards, 0);
    EXPECT_TRUE(logs.Contains("Rewarded ad full screen content closed."));
    EXPECT_EQ(Loads(Kind::Rewarded) - loadsBefore, 1u);  // the next one is on its way
}

TEST_F(AdsFacadeTest, RewardedShowWithoutAReadyAdDoesNothing) {
    struct Case {
        const char* name;
        bool fill;
        bool stop;
        bool want;
    };
    // Each row breaks one condition for showing: no ad was loaded, ads are stopped, or
    // wantToShowVideoAd is off.
    const Case cases[] = {{"no fill", false, false, true},
                          {"stopped", true, true, true},
                          {"not wanted", true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fill has to be set before the manager exists, since its first request goes out while
        // it is made ready.
        sdk->SetFill(Kind::Rewarded, c.fill);
        AdmobAdManager* m = MakeReadyManager([&](AdmobAdManager& a) {
            a.stopShowingAds = c.stop;
            a.wantToShowVideoAd = c.want;
        });
        // This forgets the start-up requests, so the zero load count below is about the show call
        // alone.
        sdk->ClearCalls();
        int rewards = 0;
        m->ShowRewardedVideoAd([&] { ++rewards; });
        Run(1.0f);
        EXPECT_EQ(rewards, 0);
        EXPECT_EQ(Shows(Kind::Rewarded), 0u);
        EXPECT_EQ(Loads(Kind::Rewarded), 0u);  // no reload either
        // The manager and the fill setting would otherwise carry over into the next row.
        Object::DestroyImmediate(m->gameObject());
        sdk->SetFill(true);
    }
}

TEST_F(AdsFacadeTest, FailedRewardedRequestIsNotRetried) {
    sdk->SetFill(Kind::Rewarded, false);
    MakeReadyManager();
    // Two seconds is well past the one-second delay after which a rewarded interstitial is
    // requested again, so a similar retry would be seen here. The single load is the start-up one.
    Run(2.0f);
    EXPECT_EQ(Loads(Kind::Rewarded), 1u);
    EXPECT_TRUE(logs.Contains("Rewarded ad failed to load an ad with error : "));
}

// ---- rewards whose requester has gone ----

TEST_F(AdsFacadeTest, RewardForADestroyedRequesterIsDropped) {
    AdmobAdManager* m = MakeReadyManager();
    RewardTaker* taker = GameObject::Create("Shop")->AddComponent<RewardTaker>();
    // The action reads the requester: after its destruction that would be a
    // use of freed memory, which AddressSanitizer reports.
    m->ShowRewardedVideoAd([taker] { taker->Take(); }, Ref<Object>(taker));
    // After this frame the reward is waiting out its half second, so the requester is destroyed in
    // the middle of the wait.
    Pump(1);
    Object::DestroyImmediate(taker->gameObject());
    Run(1.0f);
    EXPECT_TRUE(logs.Contains("reward dropped"));
}

TEST_F(AdsFacadeTest, RewardIsDroppedWhenTheRequestingSceneIsUnloadedDuringTheWait) {
    // The level's setup function creates the taker, so it belongs to that scene and goes when Menu
    // replaces it.
    SceneManager::RegisterScene("Level", [](Scene& s) { s.CreateGameObject("Shop")->AddComponent<RewardTaker>(); });
    SceneManager::RegisterScene("Menu", [](Scene&) {});
    AdmobAdManager* m = MakeReadyManager();
    SceneManager::LoadScene("Level");
    Pump(1);
    RewardTaker* taker = GameObject::FindObjectOfType<RewardTaker>();
    ASSERT_NE(taker, nullptr);
    m->ShowRewardedVideoAd([taker] { taker->Take(); });  // no requester: the scene guards it
    Pump(1);
    // From here on taker points to a destroyed object. The test therefore looks for the log line
    // and must not read taker->rewards.
    SceneManager::LoadScene("Menu");
    Run(1.0f);
    EXPECT_TRUE(logs.Contains("reward dropped"));
}

TEST_F(AdsFacadeTest, RewardReportedAfterTheSceneIsGoneIsDropped) {
    SceneManager::RegisterScene("Level", [](Scene& s) { s.CreateGameObject("Shop")->AddComponent<RewardTaker>(); });
    SceneManager::RegisterScene("Menu", [](Scene&) {});
    AdmobAdManager* m = MakeReadyManager();
    SceneManager::LoadScene("Level");
    Pump(1);
    RewardTaker* taker = GameObject::FindObjectOfType<RewardTaker>();
    ASSERT_NE(taker, nullptr);
    // Unlike the test above, the ad is still open when the scene changes, so the reward is first
    // reported with Menu active.
    sdk->SetCompleteInstantly(false);
    m->ShowRewardedVideoAd([taker] { taker->Take(); });
    SceneManager::LoadScene("Menu");
    Pump(1);
    // The guard must be the scene that was active at the show call. If it were taken now it would
    // be Menu, which stays loaded, and the action would run on a destroyed taker.
    ASSERT_TRUE(sdk->FinishShownAd(true));
    Run(1.0f);
    EXPECT_TRUE(logs.Contains("reward dropped"));
}

TEST_F(AdsFacadeTest, RewardForAPersistentRequesterSurvivesASceneLoad) {
    SceneManager::RegisterScene("Menu", [](Scene&) {});
    AdmobAdManager* m = MakeReadyManager();
    GameObject* keeper = GameObject::Create("Keeper");
    Object::DontDestroyOnLoad(keeper);
    RewardTaker* taker = keeper->AddComponent<RewardTaker>();
    // Passing the requester ties the reward to that object instead of the scene. Without it, the
    // scene change below would drop the reward even though the taker lives on.
    m->ShowRewardedVideoAd([taker] { taker->Take(); }, Ref<Object>(taker));
    Pump(1);
    SceneManager::LoadScene("Menu");
    Run(1.0f);
    // The keeper survives the load, so here the count can be read directly.
    EXPECT_EQ(taker->rewards, 1);
}

// ---- rewarded interstitial ----

TEST_F(AdsFacadeTest, RewardedInterstitialRequestCarriesTheKeywordAndIsNotRepeatedWhileUsable) {
    AdmobAdManager* m = MakeReadyManager([](AdmobAdManager& a) { a.rewardedInterstitialKeyword = "tanks"; });
    const std::vector<AdsCall> loads = sdk->Calls("Load", Kind::RewardedInterstitial);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_TRUE(loads[0].request.HasKeyword("tanks"));
    m->LoadRewardedInterstitialAd();  // a usable one is loaded
    EXPECT_EQ(Loads(Kind::RewardedInterstitial), 1u);

    sdk->SetCompleteInstantly(false);
    // Expiring the loaded ad makes it unusable, so the next call has to send a request. With
    // instant completion off that request stays in flight, and the call after it must be ignored:
    // one load at start-up plus one here makes 2.
    sdk->ExpireLoadedAds();
    m->LoadRewardedInterstitialAd();
    m->LoadRewardedInterstitialAd();  // in flight: no second request
    EXPECT_EQ(Loads(Kind::RewardedInterstitial), 2u);
    EXPECT_TRUE(m->isLoadingRewardedINtersitialAd);
    EXPECT_FALSE(m->isLoadedRewardedIntersitialAd);
}

TEST_F(AdsFacadeTest, RewardedInterstitialRewardClearsLoadedAndCloseDoesNotReload) {
    AdmobAdManager* m = MakeReadyManager();
    ASSERT_TRUE(m->isLoadedRewardedIntersitialAd);
    int rewards = 0;
    m->ShowRewardedInterstitialAd([&] { ++rewards; });
    Run(1.0f);
    EXPECT_EQ(rewards, 1);
    EXPECT_FALSE(m->isLoadedRewardedIntersitialAd);
    EXPECT_TRUE(logs.Contains("Rewarded interstitial ad rewarded the user. Type: coins, amount: 10."));
    // Still just the start-up request: closing this kind does not fetch the next one, whereas
    // closing a rewarded ad does.
    EXPECT_EQ(Loads(Kind::RewardedInterstitial), 1u);
}

TEST_F(AdsFacadeTest, RewardedInterstitialNotReadyRetriesTheLoadOneSecondLater) {
    sdk->SetFill(Kind::RewardedInterstitial, false);
    AdmobAdManager* m = MakeReadyManager();
    // The flag is set by hand so that the show call can be seen to clear it even though no ad is
    // ready.
    m->wentToBackground = true;
    m->ShowRewardedInterstitialAd([] {});
    EXPECT_FALSE(m->wentToBackground);
    EXPECT_EQ(m->rewardedInterstitialFailedAttempts, 1);
    // 0.9 s is just short of the one-second retry delay, and another 0.2 s passes it. The first
    // load counted is the failed one from start-up.
    Run(0.9f);
    EXPECT_EQ(Loads(Kind::RewardedInterstitial), 1u);
    Run(0.2f);
    EXPECT_EQ(Loads(Kind::RewardedInterstitial), 2u);
}

TEST_F(AdsFacadeTest, RewardedInterstitialsLoadEvenWhenFullScreenAdsAreStopped) {
    // The option is set before the manager gets ready, so the counts show which kinds it skips at
    // start-up: of the four checked, only the rewarded interstitial is requested.
    MakeReadyManager([](AdmobAdManager& a) { a.stopShowingAds = true; });
    EXPECT_EQ(Loads(Kind::RewardedInterstitial), 1u);
    EXPECT_EQ(Loads(Kind::Interstitial), 0u);
    EXPECT_EQ(Loads(Kind::Rewarded), 0u);
    EXPECT_EQ(Loads(Kind::AppOpen), 0u);
}

// ---- either rewarded kind ----

TEST_F(AdsFacadeTest, EitherKindPrefersRewardedThenRewardedInterstitialThenTheNotice) {
    struct Case {
        const char* name;
        bool rewardedFills;
        bool rewardedInterstitialFills;
        Kind shown;
        bool notice;
    };
    // In the last row the kind is only a filler, as it is not compared when the notice is
    // expected.
    const Case cases[] = {
        {"rewarded ready", true, true, Kind::Rewarded, false},
        {"only rewarded interstitial", false, true, Kind::RewardedInterstitial, false},
        {"neither", false, false, Kind::Banner, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sdk->SetFill(Kind::Rewarded, c.rewardedFills);
        sdk->SetFill(Kind::RewardedInterstitial, c.rewardedInterstitialFills);
        AdmobAdManager* m = MakeReadyManager();
        GameObject* panel = GameObject::Create("NoNetPanel");
        // The panel starts hidden, so finding it active after the show call means that the manager
        // opened it.
        panel->SetActive(false);
        m->noNetPanel = panel;
        sdk->ClearCalls();
        int rewards = 0;
        m->Show_RewardedVideoAd_RewardedIntersitialAd([&] { ++rewards; });
        EXPECT_EQ(panel->activeSelf(), c.notice);
        if (!c.notice) {
            ASSERT_EQ(sdk->Calls("Show").size(), 1u);
            EXPECT_EQ(sdk->Calls("Show")[0].kind, c.shown);
        }
        // The notice must still be up at 1.4 s and gone by 1.6 s. The same time also covers the
        // half-second reward wait in the rows where an ad was shown.
        Run(1.4f);
        EXPECT_EQ(panel->activeSelf(), c.notice);
        Run(0.2f);
        EXPECT_FALSE(panel->activeSelf());
        EXPECT_EQ(rewards, c.notice ? 0 : 1);
        Object::DestroyImmediate(m->gameObject());
        Object::DestroyImmediate(panel);
        // The first two calls in the loop set the fill per kind, so it is switched back on for all
        // kinds before the next row.
        sdk->SetFill(true);
    }
}

}  // namespace
}  // namespace fc::test
