/*
 * Tests the ads service that draws its ads in the game's own UI: a full-screen overlay with a
 * countdown, and labelled boxes for banners. Loads and events come through the service's worker
 * and need Flush, while overlays, countdowns and banner boxes live in the engine and need frames.
 * Tests therefore use both, and the fixture's Frames helper ends with a Flush.
 */
#include "services/ads/SimulatedAdsSdk.h"

#include "engine/core/AllocationStats.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/LogCapture.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiQuery.h"
#include "services/ads/BannerView.h"
#include "services/ads/InterstitialAd.h"
#include "services/ads/RewardedAd.h"
#include "services/ads/SimulatedAdOverlay.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace fc {
namespace {

class SimulatedAdsSdkTest : public ::testing::Test {
protected:
    static constexpr float dt = 0.1f;

    SimulatedAdsSdkTest() {
        // A fixed size, because the tests click at (640, 360) as the middle of the screen and
        // measure banners in pixels.
        Screen::SetSize(1280, 720);
        AdsSdk::Install(sdk);
    }
    ~SimulatedAdsSdkTest() override {
        sdk->Flush();
        AdsSdk::Uninstall();
        Screen::Reset();
    }

    // No wait for a fill, and a countdown short enough to sit through in about 30 frames.
    static SimulatedAdsSdk::Settings Instant() {
        SimulatedAdsSdk::Settings s;
        s.fillDelaySeconds = 0.0f;
        s.countdownSeconds = 3.0f;
        return s;
    }

    template <typename T>
    std::shared_ptr<T> LoadNow() {
        std::shared_ptr<T> loaded;
        T::Load("sim-unit", AdRequest(), [&](std::shared_ptr<T> ad, const std::optional<AdError>&) { loaded = ad; });
        sdk->Flush();
        return loaded;
    }

    void Frames(float seconds) {
        // The small margin stops rounding in the repeated sum from adding a frame: one second is
        // 10 frames even if t ends just below 1.
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt) engine.Frame(dt);
        sdk->Flush();
    }

    struct Events {
        // Events are added on the service's worker and taken on the test's thread.
        std::mutex mutex;
        std::vector<std::string> lines;
        void Add(std::string s) {
            std::lock_guard lock(mutex);
            lines.push_back(std::move(s));
        }
        std::vector<std::string> Take() {
            std::lock_guard lock(mutex);
            return std::exchange(lines, {});
        }
    };

    // Opens the overlay at once but does not wait for its events, so callers flush before reading
    // them. The handlers write to the fixture and not to locals, so they still work after this
    // returns, also when the caller drops the ad.
    std::shared_ptr<RewardedAd> ShowRewarded() {
        auto ad = LoadNow<RewardedAd>();
        EXPECT_NE(ad, nullptr);
        FullScreenAdEvents e;
        e.opened = [&] { events.Add("opened"); };
        e.closed = [&] { events.Add("closed"); };
        e.clicked = [&] { events.Add("clicked"); };
        ad->SetEvents(e);
        ad->Show([&](const Reward&) { events.Add("reward"); });
        return ad;
    }

    // First, so it outlives the engine: closing an overlay at teardown still reports.
    Events events;
    LogCapture logs;
    std::shared_ptr<SimulatedAdsSdk> sdk = std::make_shared<SimulatedAdsSdk>(Instant());
    // Last, so it is destroyed first, while the service and the log capture still exist.
    Engine engine;
};

TEST_F(SimulatedAdsSdkTest, FillRateIsSeededAndItsEndsAreExact) {
    // Makes 24 loads from a new service with this rate and seed, and writes each result as 1 or 0,
    // so that whole runs can be compared as text.
    auto pattern = [](float rate, std::uint32_t seed) {
        SimulatedAdsSdk::Settings s = Instant();
        s.fillRate = rate;
        s.seed = seed;
        auto service = std::make_shared<SimulatedAdsSdk>(s);
        AdsSdk::Install(service);
        std::string filled;
        for (int i = 0; i < 24; ++i) {
            // Written on the worker and read here; the Flush below makes sure it is written before
            // it is read and before it goes out of scope.
            std::atomic<bool> got{false};
            InterstitialAd::Load("u", AdRequest(),
                                 [&](std::shared_ptr<InterstitialAd> ad, const std::optional<AdError>&) { got = !!ad; });
            service->Flush();
            filled += got ? '1' : '0';
        }
        return filled;
    };
    const std::string half = pattern(0.5f, 7);
    EXPECT_EQ(pattern(0.5f, 7), half);
    // A rate of one half must give both results, or equal runs would say nothing about the seed.
    EXPECT_NE(half.find('1'), std::string::npos);
    EXPECT_NE(half.find('0'), std::string::npos);
    EXPECT_EQ(pattern(1.0f, 7), std::string(24, '1'));
    EXPECT_EQ(pattern(0.0f, 7), std::string(24, '0'));
    // The helper left its own service installed, so the fixture's goes back in.
    AdsSdk::Install(sdk);
}

TEST_F(SimulatedAdsSdkTest, FullScreenAdIsATopMostOverlayTitledAdvertisement) {
    auto ad = ShowRewarded();
    // Found without running a frame, so the overlay is built inside Show.
    Text* title = UiQuery::FindText("AdOverlay/Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "Advertisement");
    Canvas* canvas = GameObject::Find("AdOverlay")->GetComponent<Canvas>();
    EXPECT_EQ(canvas->sortingOrder, SimulatedAdOverlay::sortingOrder);
    sdk->Flush();
    EXPECT_EQ(events.Take(), std::vector<std::string>{"opened"});
    EXPECT_FALSE(ad->CanShowAd());
}

// Once every digit has been shown, the countdown's seconds go by without an
// allocation (the splash's interstitial runs over steady frames).
TEST_F(SimulatedAdsSdkTest, TheCountdownAllocatesNothingOnceItRuns) {
    for (AdKind kind : {AdKind::Interstitial, AdKind::Rewarded}) {
        SCOPED_TRACE(static_cast<int>(kind));
        // Built anew on each pass, because Open takes the options by move.
        SimulatedAdOverlay::Options options;
        options.kind = kind;
        options.countdownSeconds = 25.0f;
        SimulatedAdOverlay* overlay = SimulatedAdOverlay::Open(std::move(options));
        ASSERT_NE(overlay, nullptr);
        Frames(12.0f);  // 25 down to 14: every digit drawn once
        const Text* countdown = GameObject::Find("AdOverlay/Countdown")->GetComponent<Text>();
        const std::string shownBefore = countdown->text();
        // Counting starts after the warm-up, so building the overlay and drawing each digit for
        // the first time are left out.
        AllocationStats::Enable();
        const std::uint64_t before = AllocationStats::allocations();
        // Takes the countdown from about 13 to 5, across the change from two digits to one.
        Frames(8.0f);
        EXPECT_EQ(AllocationStats::allocations() - before, 0u);
        // A countdown that stood still would allocate nothing either, so the text has to have
        // changed.
        EXPECT_NE(countdown->text(), shownBefore) << "the countdown went on";
        EXPECT_TRUE(countdown->text().starts_with(kind == AdKind::Rewarded ? "Reward in " : "Ad ends in "));
        overlay->Close();
        // A closed overlay goes at the end of a frame; without this one, the next pass could find
        // the old countdown.
        engine.Frame(dt);
    }
}

TEST_F(SimulatedAdsSdkTest, RewardOnlyWhenTheCountdownRanOutBeforeTheClose) {
    struct Case {
        float watchSeconds;
        bool rewarded;
    };
    // The countdown lasts 3 s. Closing after 1 s is too early for a reward, while 3.2 s is just
    // past the end.
    for (const Case c : {Case{1.0f, false}, Case{3.2f, true}}) {
        SCOPED_TRACE(c.watchSeconds);
        // Drops what the case before left behind.
        events.Take();
        ShowRewarded();
        Time::timeScale = 0.0f;  // the countdown runs in real time
        Frames(c.watchSeconds);
        // The time scale is global, so it is set back before the checks.
        Time::timeScale = 1.0f;
        SimulatedAdOverlay* overlay = sdk->openOverlay();
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->completed(), c.rewarded);
        ASSERT_TRUE(UiQuery::Click(GameObject::Find("AdOverlay/CloseButton")));
        engine.Frame(dt);  // the overlay goes at the end of the frame
        sdk->Flush();
        std::vector<std::string> expected = {"opened"};
        if (c.rewarded) expected.push_back("reward");
        expected.push_back("closed");
        EXPECT_EQ(events.Take(), expected);
        EXPECT_EQ(GameObject::Find("AdOverlay"), nullptr);
    }
}

TEST_F(SimulatedAdsSdkTest, OverlaySwallowsTapsMeantForTheGameAndSurvivesASceneLoad) {
    SceneManager::RegisterScene("Level", [](Scene& s) {
        GameObject* canvas = s.CreateGameObject<RectTransform>("GameCanvas");
        canvas->AddComponent<Canvas>();
        GameObject* button = GameObject::Create<RectTransform>("Fire", canvas);
        // Large enough to cover the middle of the screen, where the test clicks.
        dynamic_cast<RectTransform*>(button->transform())->SetSizeDelta({400.0f, 400.0f});
        button->AddComponent<Image>();
        button->AddComponent<Button>();
    });
    SceneManager::LoadScene("Level");
    // A scene load takes effect in a frame, so the button can be looked up only after it.
    engine.Frame(dt);
    int fired = 0;
    UiQuery::FindButton("Fire")->onClick.AddListener([&] { ++fired; });
    const Vector2 centre{640.0f, 360.0f};
    EventSystem::current()->SimulateClick(centre);
    // Shows that the click does reach the button when no ad is open; otherwise the count staying
    // at 1 later would prove nothing.
    ASSERT_EQ(fired, 1);

    ShowRewarded();
    EventSystem::current()->SimulateClick(centre);  // lands on the ad, not on the game
    EXPECT_EQ(fired, 1);
    sdk->Flush();
    // The tap was not lost: the ad took it as a click on itself.
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"opened", "clicked"}));

    // Loading the level again replaces the scene's objects, and the open overlay must not go with
    // them.
    SceneManager::LoadScene("Level");
    engine.Frame(dt);
    EXPECT_NE(GameObject::Find("AdOverlay"), nullptr);
}

TEST_F(SimulatedAdsSdkTest, OnlyOneAdAtATime) {
    ShowRewarded();
    // Loading is still allowed while an ad is open; it is the showing that fails.
    auto second = LoadNow<InterstitialAd>();
    std::atomic<bool> failed{false};
    FullScreenAdEvents e;
    e.failedToOpen = [&](const AdError&) { failed = true; };
    second->SetEvents(e);
    second->Show();
    sdk->Flush();
    EXPECT_TRUE(failed.load());
}

TEST_F(SimulatedAdsSdkTest, BannersAreLabelledBoxesAtTheirPlaceWhileVisible) {
    auto banner = BannerView::Create("sim-banner", AdSize::MediumRectangle(), AdPosition::BottomLeft);
    banner->LoadAd(AdRequest());
    sdk->Flush();
    // The Flush delivers the load, and the frame after it puts the box on screen.
    engine.Frame(dt);
    GameObject* box = GameObject::Find("AdBanners/Banner bottom left");
    ASSERT_NE(box, nullptr);
    const Rect r = dynamic_cast<RectTransform*>(box->transform())->screenRect();
    // Screen rectangles start at the bottom left, so this banner sits at 0, 0 with its full 300 by
    // 250.
    EXPECT_NEAR(r.x, 0.0f, 0.5f);
    EXPECT_NEAR(r.y, 0.0f, 0.5f);
    EXPECT_NEAR(r.width, 300.0f, 0.5f);
    EXPECT_NEAR(r.height, 250.0f, 0.5f);
    Text* label = box->GetComponentInChildren<Text>();
    ASSERT_NE(label, nullptr);
    EXPECT_NE(label->text().find("sim-banner"), std::string::npos);

    banner->Hide();
    engine.Frame(dt);
    // A hidden banner's box can no longer be found, and the same goes for a destroyed one below.
    // Each change needs a frame before it shows.
    EXPECT_EQ(GameObject::Find("AdBanners/Banner bottom left"), nullptr);
    banner->Show();
    engine.Frame(dt);
    EXPECT_NE(GameObject::Find("AdBanners/Banner bottom left"), nullptr);
    banner->Destroy();
    engine.Frame(dt);
    EXPECT_EQ(GameObject::Find("AdBanners/Banner bottom left"), nullptr);
}

}  // namespace
}  // namespace fc
