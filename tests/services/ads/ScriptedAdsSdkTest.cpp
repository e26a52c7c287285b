/*
 * Tests the ads service that tests steer by switches, through the same ad classes the game uses. A
 * load or show is handed to the service, which reports back on its own worker thread; Flush waits
 * for those reports, so a test calls it before looking at a result. One service is installed for
 * the whole process at a time, and the fixture installs its own and takes it out again.
 */
#include "services/ads/ScriptedAdsSdk.h"

#include "services/ads/AdsScriptCommand.h"
#include "services/ads/AppOpenAd.h"
#include "services/ads/BannerView.h"
#include "services/ads/InterstitialAd.h"
#include "services/ads/RewardedAd.h"
#include "services/ads/RewardedInterstitialAd.h"
#include "services/ads/SimulatedAdsSdk.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fc {
namespace {

// Collects what the service reports, from whichever thread it reports on.
struct Journal {
    // Guards both vectors, because the worker adds to them while the test's thread takes from
    // them.
    std::mutex mutex;
    std::vector<std::string> lines;
    std::vector<std::thread::id> threads;

    void Add(std::string line) {
        std::lock_guard lock(mutex);
        lines.push_back(std::move(line));
        threads.push_back(std::this_thread::get_id());
    }
    // Hands over the lines and leaves the journal empty, so each check sees just what was reported
    // since the one before.
    std::vector<std::string> Take() {
        std::lock_guard lock(mutex);
        threads.clear();
        return std::exchange(lines, {});
    }
};

// The handlers hold a reference to the journal and not a copy, so it has to outlive the ads they
// are set on.
FullScreenAdEvents Record(Journal& journal) {
    FullScreenAdEvents e;
    e.opened = [&] { journal.Add("opened"); };
    e.closed = [&] { journal.Add("closed"); };
    e.failedToOpen = [&](const AdError&) { journal.Add("failedToOpen"); };
    e.impression = [&] { journal.Add("impression"); };
    e.clicked = [&] { journal.Add("clicked"); };
    e.paid = [&](const AdValue&) { journal.Add("paid"); };
    return e;
}

class ScriptedAdsSdkTest : public ::testing::Test {
protected:
    ScriptedAdsSdkTest() { AdsSdk::Install(sdk); }
    ~ScriptedAdsSdkTest() override {
        // Waits for outstanding reports while the journal still exists. It is declared after sdk
        // and so destroyed before it, and a late report would write into a dead object.
        sdk->Flush();
        AdsSdk::Uninstall();
    }

    // Loads and waits in one go, returning null when there is no fill. The callback writes to a
    // local variable, so Flush must come before the return. While results are held back with
    // SetCompleteInstantly(false) it returns null too, and the held callback would outlive that
    // variable, so do not use it then.
    template <typename T>
    std::shared_ptr<T> LoadNow(const std::string& id = "unit") {
        std::shared_ptr<T> loaded;
        T::Load(id, AdRequest(), [&](std::shared_ptr<T> ad, const std::optional<AdError>&) { loaded = ad; });
        sdk->Flush();
        return loaded;
    }

    std::shared_ptr<ScriptedAdsSdk> sdk = std::make_shared<ScriptedAdsSdk>();
    Journal journal;
};

TEST_F(ScriptedAdsSdkTest, ResultsArriveOnTheWorkerThread) {
    bool onWorker = false;
    std::thread::id where;
    InterstitialAd::Load("unit", AdRequest(), [&](std::shared_ptr<InterstitialAd>, const std::optional<AdError>&) {
        where = std::this_thread::get_id();
        // Asked inside the callback, because the answer depends on the thread that asks.
        onWorker = sdk->OnWorkerThread();
    });
    sdk->Flush();
    EXPECT_TRUE(onWorker);
    EXPECT_NE(where, std::this_thread::get_id());
}

TEST_F(ScriptedAdsSdkTest, FillSwitchDecidesEveryKind) {
    struct Case {
        bool fill;
        bool kindOverride;  // the kind's own switch says the opposite
    };
    // In the third case the general switch says fill and the switch of each kind says no, so
    // nothing may load. It comes last because the loop never resets the kinds' own switches.
    for (const Case c : {Case{true, false}, Case{false, false}, Case{true, true}}) {
        sdk->SetFill(c.fill);
        const bool expected = c.kindOverride ? !c.fill : c.fill;
        if (c.kindOverride) {
            for (AdKind k : {AdKind::Interstitial, AdKind::Rewarded, AdKind::RewardedInterstitial, AdKind::AppOpen,
                             AdKind::Banner}) {
                sdk->SetFill(k, expected);
            }
        }
        // LoadNow drops the error, so this separate load is there to catch it.
        std::optional<AdError> error;
        InterstitialAd::Load("u", AdRequest(),
                             [&](std::shared_ptr<InterstitialAd>, const std::optional<AdError>& e) { error = e; });
        sdk->Flush();
        EXPECT_EQ(LoadNow<InterstitialAd>() != nullptr, expected);
        EXPECT_EQ(LoadNow<RewardedAd>() != nullptr, expected);
        EXPECT_EQ(LoadNow<RewardedInterstitialAd>() != nullptr, expected);
        EXPECT_EQ(LoadNow<AppOpenAd>() != nullptr, expected);
        EXPECT_EQ(error.has_value(), !expected);
        if (error) {
            EXPECT_EQ(error->code, AdErrorCode::noFill);
        }

        // A banner object exists before anything has loaded, so its result shows in the two
        // handlers and not in a null pointer.
        auto banner = BannerView::Create("b", AdSize::Banner(), AdPosition::Top);
        bool loaded = false, failed = false;
        banner->SetOnLoaded([&] { loaded = true; });
        banner->SetOnLoadFailed([&](const AdError&) { failed = true; });
        banner->LoadAd(AdRequest());
        sdk->Flush();
        EXPECT_EQ(loaded, expected);
        EXPECT_EQ(failed, !expected);
        EXPECT_EQ(sdk->IsBannerVisible(*banner), expected);  // a banner shows once loaded
    }
}

TEST_F(ScriptedAdsSdkTest, ShownAdRaisesItsEventsAndPaysOnlyWhenWatchedThrough) {
    struct Case {
        AdKind kind;
        bool watched;
        bool paysReward;
    };
    // An interstitial pays nothing even when watched to the end; the other two kinds pay only
    // then.
    const Case cases[] = {
        {AdKind::Rewarded, true, true},
        {AdKind::Rewarded, false, false},
        {AdKind::RewardedInterstitial, true, true},
        {AdKind::RewardedInterstitial, false, false},
        {AdKind::Interstitial, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(AdKindName(c.kind)) + (c.watched ? " watched" : " closed early"));
        sdk->SetRewardGranted(c.watched);
        // Holds the ad past its branch, so that it can be asked afterwards whether it could show
        // again.
        std::shared_ptr<FullScreenAd> ad;
        if (c.kind == AdKind::Rewarded) {
            auto r = LoadNow<RewardedAd>();
            // Set before Show, or the opening events could go by unheard.
            r->SetEvents(Record(journal));
            r->Show([&](const Reward& reward) { journal.Add("reward " + reward.type); });
            ad = r;
        } else if (c.kind == AdKind::RewardedInterstitial) {
            auto r = LoadNow<RewardedInterstitialAd>();
            r->SetEvents(Record(journal));
            r->Show([&](const Reward& reward) { journal.Add("reward " + reward.type); });
            ad = r;
        } else {
            auto i = LoadNow<InterstitialAd>();
            i->SetEvents(Record(journal));
            i->Show();
            ad = i;
        }
        sdk->Flush();
        // The order matters as much as the content: a reward arrives after "paid" and before
        // "closed". A rewarded ad that was watched gives opened, impression, paid, reward coins,
        // closed.
        std::vector<std::string> expected = {"opened", "impression", "paid"};
        if (c.paysReward) expected.push_back("reward coins");
        expected.push_back("closed");
        EXPECT_EQ(journal.Take(), expected);
        EXPECT_FALSE(ad->CanShowAd());  // an ad shows once
    }
}

TEST_F(ScriptedAdsSdkTest, AnAdThatCannotShowFailsToOpen) {
    struct Case {
        const char* name;
        // Makes a loaded ad unable to show, by way of either the service or the ad itself.
        void (*spoil)(ScriptedAdsSdk&, InterstitialAd&);
    };
    const Case cases[] = {
        {"already shown", [](ScriptedAdsSdk& s, InterstitialAd& ad) { ad.Show(); s.Flush(); }},
        {"expired", [](ScriptedAdsSdk& s, InterstitialAd&) { s.ExpireLoadedAds(); }},
        {"show fails", [](ScriptedAdsSdk& s, InterstitialAd&) { s.SetShowFails(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto ad = LoadNow<InterstitialAd>();
        // Shows that the ad was good until now, so the failure below comes from the spoiling.
        ASSERT_TRUE(ad->CanShowAd());
        c.spoil(*sdk, *ad);
        journal.Take();
        // Set after the spoiling, so the first Show in "already shown" goes unrecorded and the
        // journal holds just the second attempt.
        ad->SetEvents(Record(journal));
        ad->Show();
        sdk->Flush();
        EXPECT_EQ(journal.Take(), std::vector<std::string>{"failedToOpen"});
        // The service is shared by the cases, so a switch left on would spoil later ones.
        sdk->SetShowFails(false);
    }
}

TEST_F(ScriptedAdsSdkTest, DestroyedAdCannotShowAndRaisesNothing) {
    auto ad = LoadNow<RewardedAd>();
    ad->SetEvents(Record(journal));
    // Unlike an ad that has expired or was already shown, a destroyed one does not even report
    // failedToOpen.
    ad->Destroy();
    EXPECT_FALSE(ad->CanShowAd());
    ad->Show([&](const Reward&) { journal.Add("reward"); });
    sdk->Flush();
    EXPECT_TRUE(journal.Take().empty());
}

TEST_F(ScriptedAdsSdkTest, OnDemandResultsWaitUntilReleased) {
    // From here on results wait in the service until the test releases them.
    sdk->SetCompleteInstantly(false);
    std::shared_ptr<RewardedAd> ad;
    RewardedAd::Load("u", AdRequest(), [&](std::shared_ptr<RewardedAd> a, const std::optional<AdError>&) { ad = a; });
    // Flush alone does not release a held result: the ad is still null and one result is pending.
    sdk->Flush();
    EXPECT_EQ(ad, nullptr);
    EXPECT_EQ(sdk->pendingCount(), 1u);
    // Releases the load; the Flush after it waits until the callback has run.
    sdk->CompletePending();
    sdk->Flush();
    ASSERT_NE(ad, nullptr);

    ad->SetEvents(Record(journal));
    // In this mode the ad stays open after "paid", until the test clicks or finishes it.
    ad->Show([&](const Reward&) { journal.Add("reward"); });
    sdk->Flush();
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{"opened", "impression", "paid"}));
    ASSERT_TRUE(sdk->ClickShownAd());
    // The argument says the ad was watched through, which brings the reward before "closed".
    ASSERT_TRUE(sdk->FinishShownAd(true));
    sdk->Flush();
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{"clicked", "reward", "closed"}));
    EXPECT_FALSE(sdk->FinishShownAd(true));  // nothing open any more
}

TEST_F(ScriptedAdsSdkTest, DestroyedBannerHearsNothingOfItsHeldLoad) {
    sdk->SetCompleteInstantly(false);
    auto banner = BannerView::Create("b", AdSize::MediumRectangle(), AdPosition::BottomLeft);
    bool heard = false;
    banner->SetOnLoaded([&] { heard = true; });
    banner->LoadAd(AdRequest());
    // Destroyed between the request and its result, so the release that follows finds a load whose
    // banner is gone.
    banner->Destroy();
    sdk->CompletePending();
    sdk->Flush();
    EXPECT_FALSE(heard);
    // The service records the calls it gets by name; destroying the banner reached it exactly
    // once.
    EXPECT_EQ(sdk->Calls("DestroyBanner").size(), 1u);
}

TEST_F(ScriptedAdsSdkTest, BannerVisibilityFollowsShowAndHideOnceLoaded) {
    auto banner = BannerView::Create("b", AdSize::Banner(), AdPosition::TopLeft);
    banner->Hide();  // before it loaded: nothing to hide
    banner->LoadAd(AdRequest());
    sdk->Flush();
    EXPECT_TRUE(sdk->IsBannerVisible(*banner));
    // Hide and Show act at once, so there is no Flush before these checks.
    banner->Hide();
    EXPECT_FALSE(sdk->IsBannerVisible(*banner));
    banner->Show();
    EXPECT_TRUE(sdk->IsBannerVisible(*banner));
}

TEST_F(ScriptedAdsSdkTest, WithoutAServiceLoadsFailAtOnce) {
    AdsSdk::Uninstall();
    std::optional<AdError> error;
    // Without a service there is no worker to wait for: the callback runs before Load returns, so
    // the error can be read without a Flush.
    AppOpenAd::Load("u", AdRequest(), [&](std::shared_ptr<AppOpenAd> ad, const std::optional<AdError>& e) {
        EXPECT_EQ(ad, nullptr);
        error = e;
    });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code, AdErrorCode::noService);
    // Puts the fixture's service back, so that the test ends with the state its destructor
    // expects.
    AdsSdk::Install(sdk);
}

// ---- the script driver's verb ----

TEST_F(ScriptedAdsSdkTest, ScriptCommandSwitchesTheInstalledService) {
    struct Case {
        const char* arg;
        bool ok;
        bool fills;
        bool rewards;
    };
    // The rows build on each other, as the switches stay set from one to the next: "fill" undoes
    // "nofill", and "reward" undoes "noreward". The two refused words must leave everything as it
    // was, so ads still fill and still pay.
    const Case cases[] = {
        {"nofill", true, false, true},
        {"fill", true, true, true},
        {"noreward", true, true, false},
        {"reward", true, true, true},
        {"sometimes", false, true, true},
        {"", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arg);
        std::string error;
        EXPECT_EQ(ApplyAdsScriptCommand(c.arg, error), c.ok);
        // An error text is present exactly when the command was refused.
        EXPECT_EQ(error.empty(), c.ok) << error;
        auto ad = LoadNow<RewardedAd>();
        ASSERT_EQ(ad != nullptr, c.fills);
        // Without fill there is no ad to show, so the reward column does not count for that row.
        if (!ad) continue;
        bool rewarded = false;
        ad->Show([&](const Reward&) { rewarded = true; });
        sdk->Flush();
        EXPECT_EQ(rewarded, c.rewards);
    }
}

// Stands outside the fixture because it needs to begin with no service at all, so it installs and
// uninstalls for itself.
TEST(AdsScriptCommandTest, FailsClearlyWithoutAServiceOrWhenTheServiceCannot) {
    AdsSdk::Uninstall();
    std::string error;
    EXPECT_FALSE(ApplyAdsScriptCommand("fill", error));
    EXPECT_NE(error.find("no ads service"), std::string::npos) << error;

    // This service can switch fill on and off but refuses to switch the reward, and its message
    // points to the countdown that decides it.
    AdsSdk::Install(std::make_shared<SimulatedAdsSdk>(SimulatedAdsSdk::Settings{}));
    error.clear();
    EXPECT_TRUE(ApplyAdsScriptCommand("nofill", error)) << error;
    EXPECT_FALSE(ApplyAdsScriptCommand("noreward", error));
    EXPECT_NE(error.find("countdown"), std::string::npos) << error;
    AdsSdk::Uninstall();
}

}  // namespace
}  // namespace fc
