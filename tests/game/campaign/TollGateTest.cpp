#include "CampaignTestSupport.h"

#include "engine/platform/MainThreadQueue.h"
#include "game/ads/AdmobAdManager.h"
#include "game/campaign/CampaignRules.h"
#include "game/campaign/TollGatePanel.h"
#include "services/ads/AdsConfig.h"
#include "services/ads/ScriptedAdsSdk.h"
#include "tests/support/CaseName.h"

namespace fc::test {
namespace {

enum class Ad { Completed, Refused, Late };

struct TollCase {
    const char* name;
    int way;            // the button pressed: 0 pay 200, 1 watch an ad
    bool allAds;
    bool rewards;
    bool placementLayer;  // CallAds in the run
    Ad ad;
    int cashAfter;        // from a balance of 100
    float releasedAfter;  // seconds after the press; < 0: still held (then paid in cash)
    bool badgeShown;
};

// A toll on the compact scene: the truck drives into a "ToolGate" volume the
// moment it appears, the scripted ads service behind a live facade.
class TollGate : public CampaignTest, public ::testing::WithParamInterface<TollCase> {
protected:
    TollGate() {
        MainThreadQueue::Clear();
        AdsSdk::Install(sdk);
    }
    ~TollGate() override {
        sdk->Flush();
        AdsSdk::Uninstall();
        MainThreadQueue::Clear();
    }

    void Customise() override {
        GameObject* volume = Obj("TollVolume");
        volume->SetTag("ToolGate");
        volume->transform()->SetPosition({0, 1, 0});
        auto* box = volume->AddComponent<BoxCollider>();
        box->SetIsTrigger(true);
        box->SetSize({4, 2, 4});
        badge = Obj("AdBadge", gm->toolGateEntryPanel.get());
        gm->toolGateEntryPanel->AddComponent<TollGatePanel>()->adBadge = badge;
        gm->toolPayAnimation = Obj("ToolPayAnimation", nullptr, false);
    }

    void Ready(const TollCase& c) {
        PlayerPrefs::SetInt(SaveKeys::TotalCash, 100);
        AdsConfig config;
        config.showAppOpenAd = false;
        AdmobAdManager::Spawn(scene(), config);
        if (c.placementLayer) {
            // Not woken: its switches are the test's, not a fetched configuration's.
            placements = GameObject::Create("CallAds");
            placements->SetActive(false);
            CallAds::instance = placements->AddComponent<CallAds>();
        }
        CallAds::AllAds = c.allAds;
        CallAds::rewards = c.rewards;
        Start(0);
        Pump(5);  // the facade's first ads are in
        ASSERT_TRUE(gm->tollGateOpen()) << "the truck drove into the toll";
        sdk->SetCompleteInstantly(false);  // a shown ad stays open until the test ends it
    }

    void Pump(int frames) {
        for (int i = 0; i < frames; ++i) {
            sdk->Flush();
            engine.Frame(dt);
        }
    }
    bool Released() const { return !gm->truckHeld() && gm->UI->activeSelf(); }
    // Frames until the truck is let go or `limit` seconds pass; the seconds it took.
    float UntilReleased(float limit) {
        float t = 0.0f;
        while (!Released() && t < limit) {
            Pump(1);
            t += dt;
        }
        return Released() ? t : -1.0f;
    }

    std::shared_ptr<ScriptedAdsSdk> sdk = std::make_shared<ScriptedAdsSdk>();
    GameObject* placements = nullptr;
    GameObject* badge = nullptr;
};

// Each way to settle the toll from a balance of 100: what it costs, when the
// truck goes, and that nothing afterwards (a second press, a late or second
// reward) settles the gate again.
TEST_P(TollGate, SettlesTheGateOnce) {
    const TollCase c = GetParam();
    Ready(c);
    EXPECT_EQ(badge->activeSelf(), c.badgeShown);
    EXPECT_TRUE(gm->truckHeld());
    EXPECT_FALSE(gm->UI->activeSelf());

    gm->ToolGatePayFn(c.way);
    float released = -1.0f;
    if (c.ad == Ad::Late && c.way == 1) {
        // The ad is still open when the player pays in cash after all.
        Pump(10);
        gm->ToolGatePayFn(0);
        released = UntilReleased(5.0f);
        sdk->FinishShownAd(true);  // the reward comes after the gate was settled
    } else {
        sdk->FinishShownAd(c.ad != Ad::Refused);  // closed early: no reward
        released = UntilReleased(5.0f);
    }
    if (c.releasedAfter < 0) {
        EXPECT_LT(released, 0.0f) << "the truck stays at the gate";
        ASSERT_TRUE(gm->tollGateOpen()) << "the panel waits for another way";
        gm->ToolGatePayFn(0);  // the player pays after all
        EXPECT_NEAR(UntilReleased(5.0f), 2.5f, 0.05f);
    } else {
        EXPECT_NEAR(released, c.releasedAfter, 0.05f);
        EXPECT_FALSE(gm->toolGateEntryPanel->activeSelf());
    }
    // Afterwards nothing settles this gate again.
    gm->ToolGatePayFn(0);
    gm->RewardedCoinsPay();
    Pump(static_cast<int>(4.0f / dt));
    EXPECT_EQ(PlayerPrefs::GetInt(SaveKeys::TotalCash, 0), c.cashAfter);
    EXPECT_EQ(gm->tollGatesSettled(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, TollGate,
    ::testing::Values(
        TollCase{"cash with ads on", 0, true, true, true, Ad::Completed, -100, 2.5f, true},
        TollCase{"cash with ads off", 0, false, false, true, Ad::Completed, -100, 2.5f, false},
        // The facade hands the reward on half a second after the service.
        TollCase{"ad watched", 1, true, true, true, Ad::Completed, 100, 3.0f, true},
        TollCase{"ad closed early, then cash", 1, true, true, true, Ad::Refused, -100, -1.0f, true},
        TollCase{"ad rewarded after cash", 1, true, true, true, Ad::Late, -100, 2.5f, true},
        TollCase{"ad with AllAds off", 1, false, true, true, Ad::Completed, 100, 2.5f, false},
        TollCase{"ad with rewards off", 1, true, false, true, Ad::Completed, 100, 2.5f, false},
        TollCase{"ad with no placement layer", 1, true, true, false, Ad::Completed, 100, 2.5f, false}),
    CaseName());

TEST_F(TollGate, ASecondAdsRewardLetsNothingMoreThrough) {
    Ready({"", 1, true, true, true, Ad::Completed, 0, 0, true});
    gm->ToolGatePayFn(1);
    ASSERT_TRUE(sdk->FinishShownAd(true));
    Pump(1);  // the first reward is on its way (half a second in the facade)
    sdk->CompletePending();
    Pump(2);  // the facade has its next ad
    ASSERT_TRUE(gm->tollGateOpen());
    gm->ToolGatePayFn(1);  // pressed again before the first reward came
    ASSERT_TRUE(sdk->FinishShownAd(true));
    EXPECT_NEAR(UntilReleased(5.0f), 3.0f - 3 * dt, 0.05f);
    Pump(static_cast<int>(1.0f / dt));
    EXPECT_EQ(gm->tollGatesSettled(), 1);
    EXPECT_TRUE(logs.Contains("a toll reward came for a gate already settled"));
    EXPECT_EQ(PlayerPrefs::GetInt(SaveKeys::TotalCash, 0), 100);
}

// A pause while the barrier goes up: the truck is let go at the resume, not
// held by the hold the pause saw.
TEST_F(TollGate, APauseWhileTheBarrierRisesLetsTheTruckGoAtTheResume) {
    Ready({"", 0, true, true, true, Ad::Completed, 0, 0, true});
    gm->ToolGatePayFn(0);
    Pump(25);
    gm->PauseFn();
    Pump(static_cast<int>(3.0f / dt));
    EXPECT_TRUE(gm->truckHeld()) << "paused";
    EXPECT_FALSE(gm->UI->activeSelf());
    gm->ResumeFn();
    Pump(1);
    EXPECT_TRUE(Released());
    EXPECT_EQ(body()->drag(), CampaignRules::releasedDrag);
    EXPECT_TRUE(ToggleShown());
    EXPECT_EQ(PlayerPrefs::GetInt(SaveKeys::TotalCash, 0), -100);
}

// The panel is shown again at the next gate: its badge is decided on each showing.
TEST_F(TollGate, TheBadgeFollowsTheSwitchesEachTimeThePanelShows) {
    Ready({"", 0, true, true, true, Ad::Completed, 0, 0, true});
    EXPECT_TRUE(badge->activeSelf());
    gm->toolGateEntryPanel->SetActive(false);
    CallAds::rewards = false;
    gm->toolGateEntryPanel->SetActive(true);
    EXPECT_FALSE(badge->activeSelf());
}

}  // namespace
}  // namespace fc::test
