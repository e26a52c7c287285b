/*
 * Checks the ad placement layer in two halves. The first runs its start-up chain, from the
 * dependency check to the fetched configuration, and looks at which static switches of CallAds end
 * up on. The second sets switches by hand, calls placements and counts what the ad manager then
 * asks of the scripted ads service. Chain results arrive through the main-thread queue, so tests
 * run frames or drains before they look. The switches and Time::timeScale are global, so a test
 * has to put them in a known state first.
 */
#include "game/ads/CallAds.h"

#include "PlacementTestSupport.h"
#include "tests/services/remote/LoopbackConfigServer.h"
#include "tests/support/TestExpectations.h"

#include <gtest/gtest.h>

#include <mutex>

namespace fc::test {
namespace {

using namespace std::chrono_literals;

// The keys in the order they are read, each with the switch it must land in.
const std::pair<std::string_view, bool*> expectedSwitches[] = {
    {"AllAds", &CallAds::AllAds},
    {"TopBannerrRIGHT", &CallAds::TopBannerrRIGHT},
    {"TopBannerrLEFT", &CallAds::TopBannerrLEFT},
    {"Rectangle", &CallAds::Rectangle},
    {"SpinClaimint", &CallAds::SpinClaimint},
    {"WarrrModeint", &CallAds::WarrrModeint},
    {"CargoModeint", &CallAds::CargoModeint},
    {"Settingint", &CallAds::Settingint},
    {"AvatarInt", &CallAds::AvatarInt},
    {"FalgInt", &CallAds::FalgInt},
    {"PrivecyInt", &CallAds::PrivecyInt},
    {"MMPlayint", &CallAds::MMPlayint},
    {"LvlFailInt", &CallAds::LvlFailInt},
    {"SplashInt", &CallAds::SplashInt},
    {"GenrelInt", &CallAds::GenrelInt},
    {"WorldWarLevels", &CallAds::WorldWarLevels},
    {"CargomodeLevels", &CallAds::CargomodeLevels},
    {"Nextint", &CallAds::Nextint},
    {"Homeint", &CallAds::Homeint},
    {"Pauseint", &CallAds::Pauseint},
    {"Restartint", &CallAds::Restartint},
    {"Lvlcompint", &CallAds::Lvlcompint},
    {"rewards", &CallAds::rewards},
    {"HelmentInt", &CallAds::HelmentInt},
    {"VestInt", &CallAds::VestInt},
    {"ShirtInt", &CallAds::ShirtInt},
    {"PantsInt", &CallAds::PantsInt},
    {"KneeInt", &CallAds::KneeInt},
    {"ShoesInt", &CallAds::ShoesInt},
};

TEST(CallAdsSwitchTableTest, TheTwentyNineKeysAreReadInTheirOrder) {
    const auto& table = CallAds::RemoteSwitches();
    // Fatal, because the loop indexes expectedSwitches with the table's own positions and would
    // run past its end if the table were longer.
    ASSERT_EQ(table.size(), std::size(expectedSwitches));
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].key, expectedSwitches[i].first) << "position " << i;
        // Compares addresses, not values: several switches can hold the same value, so the pointer
        // is what shows which one a key is bound to.
        EXPECT_EQ(table[i].field, expectedSwitches[i].second) << expectedSwitches[i].first;
    }
}

TEST(CallAdsSwitchTableTest, TheShippedConfigurationSetsEveryKey) {
    std::string why;
    const auto values = RemoteConfig::ParseValues(ReadText(RemoteConfig::DefaultSource()), why);
    ASSERT_TRUE(values) << why;
    // Presence is what counts here, so a key shipped as false passes; AllAds alone must also be
    // true.
    for (const auto& [key, field] : expectedSwitches) EXPECT_TRUE(values->contains(std::string(key))) << key;
    EXPECT_TRUE(values->at("AllAds")) << "the window would show no ad at all";
}

// Turns on one key per run and then looks at all 29 switches, so a key that lands in the wrong
// switch, or in two at once, fails under its own trace.
TEST(CallAdsStartTest, EachKeyLandsInItsOwnSwitch) {
    for (const auto& [key, field] : expectedSwitches) {
        SCOPED_TRACE(std::string(key));
        PlacementHarness harness;
        harness.UseClient(harness.ConfigWith({key}));
        harness.SpawnPlacements();
        ASSERT_TRUE(harness.RunUntilChainEnds());
        // Tells a fetch that failed apart from a key bound to the wrong switch.
        ASSERT_TRUE(harness.log.Contains("Remote data loaded. Last fetch time "));
        for (const auto& [otherKey, otherField] : expectedSwitches)
            EXPECT_EQ(*otherField, otherField == field) << otherKey;
    }
}

TEST(CallAdsStartTest, TheStartUpChainLogsEachStepInOrder) {
    PlacementHarness harness;
    harness.UseClient(harness.ConfigWith({"AllAds"}));
    CallAds* placements = harness.SpawnPlacements();
    EXPECT_EQ(CallAds::instance, placements);
    ASSERT_TRUE(harness.RunUntilChainEnds());
    const char* steps[] = {"Service client dependencies are available.", "Analytics collection enabled.",
                           "RemoteConfig configured and ready!", "Fetching data...",
                           "Remote data loaded. Last fetch time "};
    // The position carries over from step to step, so a search resumes at the line where the
    // previous step matched. Unrelated lines in between are allowed, but a step logged too early
    // is not found again and runs the position to the end.
    std::size_t at = 0;
    const auto lines = harness.log.Lines();
    for (const char* step : steps) {
        while (at < lines.size() && lines[at].text.find(step) == std::string::npos) ++at;
        EXPECT_LT(at, lines.size()) << "missing or out of order: " << step;
    }
    EXPECT_TRUE(CallAds::AllAds);
}

struct FailureCase {
    const char* name;
    std::optional<DependencyStatus> dependencies;
    std::string path;  // on the loopback server; empty: the all-true file
    const char* expectedLine;
};

// Breaks the chain at the dependency check or at the fetch, and expects one error line and no
// switch turned on in either case.
TEST(CallAdsStartTest, EveryFailureLeavesEverySwitchOff) {
    test::ExpectErrorLog("Could not resolve all service client dependencies");
    test::ExpectErrorLog("FetchComplete failed");
    const FailureCase cases[] = {
        {"dependencies unavailable", DependencyStatus::UnavailableOther, "",
         "Could not resolve all service client dependencies: UnavailableOther"},
        {"malformed configuration", std::nullopt, "/broken", "FetchComplete failed. Status: Failure"},
        {"non-boolean value", std::nullopt, "/nonbool", "FetchComplete failed. Status: Failure"},
        {"server error", std::nullopt, "/error", "FetchComplete failed. Status: Failure"},
        {"timeout", std::nullopt, "/slow", "FetchComplete failed. Status: Failure"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackConfigServer server;
        PlacementHarness harness;
        // The dependency case keeps this good configuration, in which AllAds is on. If the chain
        // carried on in spite of the status, switches would come on and the test would see it.
        std::string source = harness.data.Write("all.json", ReadText(RemoteConfig::DefaultSource())).string();
        if (!c.path.empty()) source = server.Url(c.path);
        // The 300 ms limit is what makes the /slow case fail quickly as a timeout.
        harness.UseClient(source, c.dependencies, 300ms);
        harness.SpawnPlacements();
        ASSERT_TRUE(harness.RunUntilChainEnds());
        EXPECT_EQ(harness.log.Count(LogLevel::Error, c.expectedLine), 1u);
        // More frames after the chain has ended, so that a switch written late would still be
        // caught.
        harness.Frames(30);
        EXPECT_FALSE(PlacementHarness::AnySwitchOn());
        EXPECT_FALSE(harness.log.Contains("Remote data loaded."));
    }
}

TEST(CallAdsStartTest, AFetchThatNeverCompletesLeavesEverySwitchOff) {
    LoopbackConfigServer server;  // holds /slow far beyond this test
    PlacementHarness harness;
    // A limit of 60 s against a wait of half a second below: neither an answer nor a timeout can
    // arrive while the test is looking.
    harness.UseClient(server.Url("/slow"), std::nullopt, 60000ms);
    harness.SpawnPlacements();
    // Waiting for the hit proves that the request is really under way, so the quiet that follows
    // is not just a chain that never started.
    ASSERT_TRUE(harness.RunUntil([&] { return server.Hits("/slow") == 1; }));
    // The condition is never true, so this simply runs for 500 ms and its result is ignored.
    harness.RunUntil([] { return false; }, 500ms);
    EXPECT_TRUE(harness.log.Contains("Fetching data..."));
    EXPECT_FALSE(harness.log.Contains("FetchComplete"));
    EXPECT_FALSE(PlacementHarness::AnySwitchOn());
}

TEST(CallAdsStartTest, SwitchesChangeOnlyWhileTheMainThreadDrains) {
    PlacementHarness harness;
    harness.UseClient(harness.ConfigWith({"AllAds", "Pauseint"}));
    harness.SpawnPlacements();
    harness.engine.Frame(PlacementHarness::frameTime);  // Start runs; from here on no frame, only drains
    // The chain takes several hops through the queue, and a pass handles what has been posted so
    // far. The bound of 20 keeps a chain that never finishes from looping for ever; the check
    // after the loop then fails.
    for (int step = 0; step < 20 && !CallAds::AllAds; ++step) {
        ASSERT_TRUE(WaitUntil([] { return MainThreadQueue::Pending() > 0; })) << "the chain stalled at step " << step;
        // The next hop is already queued at this point but not drained, so a switch that is on
        // here was written from another thread.
        EXPECT_FALSE(PlacementHarness::AnySwitchOn()) << "a switch changed outside the drain";
        MainThreadQueue::Drain();
    }
    EXPECT_TRUE(CallAds::AllAds);
    // The loop stops at the drain that set AllAds, so this also shows that both values were
    // applied in the same drain.
    EXPECT_TRUE(CallAds::Pauseint);
}

TEST(CallAdsStartTest, AResultArrivingAfterThePlacementLayerIsGoneIsDropped) {
    PlacementHarness harness;
    harness.UseClient(harness.ConfigWith({"AllAds"}));
    CallAds* placements = harness.SpawnPlacements();
    // One frame runs Start and sets the chain going; the second frame, after Destroy, removes the
    // object while the chain is still unfinished.
    harness.engine.Frame(PlacementHarness::frameTime);
    Object::Destroy(placements->gameObject());
    harness.engine.Frame(PlacementHarness::frameTime);
    EXPECT_EQ(CallAds::instance, nullptr);
    // Lets the worker finish and then keeps the main thread running, so a late result has every
    // chance to arrive. The configuration has AllAds on, so applying it would show.
    harness.client->WaitForWorker();
    harness.RunUntil([] { return false; }, 300ms);
    EXPECT_FALSE(CallAds::AllAds);
    EXPECT_FALSE(harness.log.Contains("Remote data loaded."));
}

TEST(CallAdsStartTest, TheTokenAndMessageTextsNeverReachTheLog) {
    PlacementHarness harness;
    auto client = harness.UseClient(harness.ConfigWith({"AllAds"}));
    harness.SpawnPlacements();
    ASSERT_TRUE(harness.RunUntilChainEnds());
    // Guards the token, which the listener may write from another thread than the one reading it.
    std::mutex mutex;
    std::string token;
    client->messaging().AddTokenReceivedListener([&](const std::string& t) {
        std::lock_guard lock(mutex);
        token = t;
    });
    RemoteMessage message;
    message.from = "convoy-hq";
    // Distinctive texts, so finding one in the log can only mean that the message itself was
    // written there.
    message.notificationTitle = "TITLE-7f3a";
    message.notificationBody = "BODY-91c2";
    message.data = {{"secret", "DATA-55e1"}};
    client->messaging().DeliverMessage(message);
    client->WaitForWorker();
    // Fatal, because searching the log for an empty token would prove nothing.
    ASSERT_FALSE(token.empty());
    // These two lines show that both events were handled and logged, so the missing texts below
    // are not due to silence.
    EXPECT_TRUE(harness.log.Contains("Received a messaging registration token."));
    EXPECT_TRUE(harness.log.Contains("Received a new message."));
    for (const std::string& secret : {token, std::string("TITLE-7f3a"), std::string("BODY-91c2"), std::string("DATA-55e1")})
        EXPECT_FALSE(harness.log.Contains(secret)) << "logged: " << secret;
}

// ---- placements against the facade on the scripted service ----

struct SwitchCase {
    bool allAds;
    bool own;
};
// The four combinations of master switch and own switch; only the last one, with both on, may lead
// to an ad.
const SwitchCase switchCases[] = {{false, false}, {false, true}, {true, false}, {true, true}};

// Holds a placement layer and an ad manager side by side on the scripted service, with switches
// under the test's control.
class CallAdsPlacementTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Switches set by hand: the stand-in client reports itself unavailable, which is logged.
        test::AllowErrorLog("Could not resolve all service client dependencies");
        // An unavailable client ends the chain before it fetches, so no configuration arrives
        // later to overwrite switches set by a test.
        harness.UseClient(harness.ConfigWith({}), DependencyStatus::UnavailableOther);
        placements = harness.SpawnPlacements();
        facade = harness.SpawnFacade();
        ASSERT_NE(facade, nullptr);
    }

    // Brings the shared state to a known start for one case. The reset comes first because own
    // refers to one of the switches it clears.
    void Set(const SwitchCase& c, bool& own) {
        CallAds::ResetSwitches();
        CallAds::AllAds = c.allAds;
        own = c.own;
        // A value that is neither 0 nor 1, so a placement that sets the scale to 1 can be told
        // from one that leaves it alone.
        Time::timeScale = 0.5f;
        // An earlier case may have used up an ad, so its replacement must be in before the record
        // is cleared; otherwise a show could fail for lack of an ad, or a load could be counted.
        harness.RunUntil([this] { return facade->_interstitialAd && facade->_rewardedAd; });
        harness.sdk->ClearCalls();
    }

    PlacementHarness harness;
    CallAds* placements = nullptr;
    AdmobAdManager* facade = nullptr;
};

TEST_F(CallAdsPlacementTest, PauseInterstitialNeedsBothSwitchesAndAlwaysRestoresTheTimeScale) {
    for (const SwitchCase& c : switchCases) {
        SCOPED_TRACE(testing::Message() << "AllAds " << c.allAds << ", Pauseint " << c.own);
        Set(c, CallAds::Pauseint);
        placements->Int_seven();
        // Expected in all four cases and before any frame runs: the scale goes from 0.5 to 1
        // inside the call, whether or not an ad was allowed.
        EXPECT_EQ(Time::timeScale, 1.0f);
        harness.Frames(3);
        EXPECT_EQ(harness.sdk->Calls("Show", AdKind::Interstitial).size(), c.allAds && c.own ? 1u : 0u);
        EXPECT_TRUE(harness.sdk->Calls("LoadBanner").empty());
    }
}

TEST_F(CallAdsPlacementTest, TopLeftBannerNeedsBothSwitchesAndLeavesTheTimeScale) {
    for (const SwitchCase& c : switchCases) {
        SCOPED_TRACE(testing::Message() << "AllAds " << c.allAds << ", TopBannerrLEFT " << c.own);
        Set(c, CallAds::TopBannerrLEFT);
        facade->HideAllAdmobBanners();
        facade->bannerViewTopLeftLoaded = false;  // each case builds its banner anew
        placements->showAdMobBannerTopLeft();
        harness.Frames(3);
        const auto banners = harness.sdk->Calls("LoadBanner");
        ASSERT_EQ(banners.size(), c.allAds && c.own ? 1u : 0u);
        if (!banners.empty()) {
            EXPECT_EQ(banners[0].position, AdPosition::TopLeft);
        }
        EXPECT_EQ(Time::timeScale, 0.5f);
    }
}

TEST_F(CallAdsPlacementTest, RewardedAdNeedsBothSwitchesAndOnlyThenPaysAndRestoresTheTimeScale) {
    for (const SwitchCase& c : switchCases) {
        SCOPED_TRACE(testing::Message() << "AllAds " << c.allAds << ", rewards " << c.own);
        Set(c, CallAds::rewards);
        int paid = 0;
        placements->ShowAdmobRewardedVideoAd([&paid] { ++paid; }, Ref<Object>(placements));
        const bool requested = c.allAds && c.own;
        // Unlike the pause placement, a refused rewarded request leaves the scale at 0.5.
        EXPECT_EQ(Time::timeScale, requested ? 1.0f : 0.5f);
        // Set by hand so that 60 frames cover the same game time in each case; at half speed a
        // reward paid wrongly could come too late to be seen.
        Time::timeScale = 1.0f;
        harness.Frames(60);  // the facade pays 0.5 s of game time after the reward
        EXPECT_EQ(harness.sdk->Calls("Show", AdKind::Rewarded).size(), requested ? 1u : 0u);
        EXPECT_EQ(paid, requested ? 1 : 0);
    }
}

TEST_F(CallAdsPlacementTest, EveryInterstitialPlacementAsksTheFacadeUnderItsOwnSwitch) {
    // Plain functions rather than member pointers: the sanitizer build misreads calls through those.
    using Placement = void (*)(CallAds&);
    // Covers 24 switches: the 29 keys less AllAds, TopBannerrRIGHT, TopBannerrLEFT, Rectangle and
    // rewards. The numbers in the method names follow neither the key order nor an unbroken count,
    // so a new placement needs its pair written out here.
    const std::pair<Placement, bool*> placementsBySwitch[] = {
        {[](CallAds& c) { c.Int_one(); }, &CallAds::SpinClaimint},
        {[](CallAds& c) { c.Int_two(); }, &CallAds::WarrrModeint},
        {[](CallAds& c) { c.Int_three(); }, &CallAds::Settingint},
        {[](CallAds& c) { c.Int_foure(); }, &CallAds::WorldWarLevels},
        {[](CallAds& c) { c.Int_five(); }, &CallAds::Nextint},
        {[](CallAds& c) { c.Int_six(); }, &CallAds::Homeint},
        {[](CallAds& c) { c.Int_seven(); }, &CallAds::Pauseint},
        {[](CallAds& c) { c.Int_Eaght(); }, &CallAds::Restartint},
        {[](CallAds& c) { c.Int_Ten(); }, &CallAds::Lvlcompint},
        {[](CallAds& c) { c.Int_twleve(); }, &CallAds::AvatarInt},
        {[](CallAds& c) { c.Int_Fourten(); }, &CallAds::FalgInt},
        {[](CallAds& c) { c.Int_Fiften(); }, &CallAds::PrivecyInt},
        {[](CallAds& c) { c.Int_Sixten(); }, &CallAds::MMPlayint},
        {[](CallAds& c) { c.Int_Sevnten(); }, &CallAds::LvlFailInt},
        {[](CallAds& c) { c.Int_eaghten(); }, &CallAds::SplashInt},
        {[](CallAds& c) { c.Int_ninten(); }, &CallAds::GenrelInt},
        {[](CallAds& c) { c.Int_Twente(); }, &CallAds::CargoModeint},
        {[](CallAds& c) { c.Int_Twenteone(); }, &CallAds::CargomodeLevels},
        {[](CallAds& c) { c.Int_TwenteTwo(); }, &CallAds::HelmentInt},
        {[](CallAds& c) { c.Int_TwenteTHree(); }, &CallAds::VestInt},
        {[](CallAds& c) { c.Int_TwenteFour(); }, &CallAds::ShirtInt},
        {[](CallAds& c) { c.Int_TwenteFive(); }, &CallAds::PantsInt},
        {[](CallAds& c) { c.Int_TwenteSix(); }, &CallAds::KneeInt},
        {[](CallAds& c) { c.Int_TwenteSeven(); }, &CallAds::ShoesInt},
    };
    AdmobAdManager* ads = facade;
    for (const auto& entry : placementsBySwitch) {
        const Placement placement = entry.first;
        bool* own = entry.second;
        // Every switch but this placement's own: it must not show.
        CallAds::ResetSwitches();
        // Inverts the usual setup: AllAds and the other 27 switches are on and this one is off. A
        // placement that reads a neighbour's switch would therefore show an ad and fail.
        for (const auto& s : CallAds::RemoteSwitches()) *s.field = s.field != own;
        // The previous round used up the loaded interstitial; without one ready, the first half
        // would pass for the wrong reason and the second would fail.
        harness.RunUntil([ads] { return ads->_interstitialAd != nullptr; });
        harness.sdk->ClearCalls();
        placement(*placements);
        EXPECT_TRUE(harness.sdk->Calls("Show", AdKind::Interstitial).empty());
        // Its own switch with the master switch: it shows.
        CallAds::ResetSwitches();
        CallAds::AllAds = true;
        *own = true;
        placement(*placements);
        // The record was last cleared before the refused call, so a count of 1 covers both calls
        // together.
        EXPECT_EQ(harness.sdk->Calls("Show", AdKind::Interstitial).size(), 1u);
        // Lets the shown ad close and its replacement be requested before the next placement.
        harness.Frames(3);
    }
}

// The method is looked up by its text name, so renaming a placement, odd spelling included, breaks
// whatever binds to it by that name.
TEST_F(CallAdsPlacementTest, PlacementsAreReachableByNameForSceneBindings) {
    CallAds::AllAds = CallAds::Pauseint = true;
    harness.sdk->ClearCalls();
    EXPECT_TRUE(placements->CallMethod("Int_seven"));
    EXPECT_EQ(harness.sdk->Calls("Show", AdKind::Interstitial).size(), 1u);
}

TEST(CallAdsWithoutFacadeTest, APlacementWithoutAFacadeIsSkippedButTheTimeScaleIsStillRestored) {
    PlacementHarness harness;
    test::AllowErrorLog("Could not resolve all service client dependencies");
    harness.UseClient(harness.ConfigWith({}), DependencyStatus::UnavailableOther);
    CallAds* placements = harness.SpawnPlacements();
    CallAds::AllAds = CallAds::Pauseint = CallAds::TopBannerrLEFT = true;
    // Starts from a stopped game, the worst case: had the missing manager made the placement
    // return early, the game would stay frozen at 0.
    Time::timeScale = 0.0f;
    placements->Int_seven();
    placements->showAdMobBannerTopLeft();
    EXPECT_EQ(Time::timeScale, 1.0f);
    // One warning from each of the two calls, so the skip is reported for the banner as well as
    // for the interstitial.
    EXPECT_EQ(harness.log.Count(LogLevel::Warning, "no ad manager"), 2u);
}

}  // namespace
}  // namespace fc::test
