#include "CampaignTestSupport.h"

#include "engine/platform/MainThreadQueue.h"
#include "game/ads/AdmobAdManager.h"
#include "kits/hudnav/HudNavigationElement.h"
#include "services/ads/ScriptedAdsSdk.h"
#include "tests/support/CaseName.h"

#include <array>

namespace fc::test {
namespace {

// The scripted ads service, uninstalled only once the engine (and the
// facade on it) is gone: this base is destroyed after CampaignTest.
struct AdsService {
    std::shared_ptr<ScriptedAdsSdk> sdk;
    ~AdsService() {
        if (sdk) {
            sdk->Flush();
            AdsSdk::Uninstall();
        }
        MainThreadQueue::Clear();
        CallAds::instance = nullptr;
        CallAds::ResetSwitches();
    }
};

// Level 3's bank on the compact scene: three investigation points (each a
// minimap item with its HUD marker and "Investigate" volume) with their
// cutscenes, the searching friend, the fake bomb's cutscene and marker, the
// investigate button and the code panel.
class BankInvestigationTest : public AdsService, public CampaignTest {
protected:
    static constexpr int points = 3;
    static constexpr float rewardDelay = 0.5f;  // the facade hands a reward on half a second after the ad

    void Customise() override {
        for (int i = 0; i < points; ++i) {
            GameObject* point = Obj("InvestigationPoint" + std::to_string(i));
            point->transform()->SetPosition({60.0f + 8.0f * static_cast<float>(i), 0, 20});
            point->SetTag("Investigate");
            auto* volume = point->AddComponent<BoxCollider>();
            volume->SetIsTrigger(true);
            volume->SetEnabled(i == 0);
            auto* item = point->AddComponent<MiniMapItem>();
            item->SetEnabled(false);
            point->AddComponent<HudNavigationElement>()->SetEnabled(false);
            gm->lvl4InvestigationObjects.emplace_back(item);
        }
        gm->lvl4InvestigationAnimations = Objs("InvestigationCutscene", points);
        gm->lvl4FriendSearching = Obj("FriendSearching", nullptr, false);
        gm->lvl4FakeBombAnimation = Obj("FakeBombAnimation", nullptr, false);
        gm->lvl4BankEnteringAnimationFolder = Obj("BankEntering", nullptr, false);
        GameObject* fakeBomb = Obj("FakeBombInvestigation");
        fakeBomb->AddComponent<MiniMapItem>()->SetEnabled(false);
        fakeBomb->AddComponent<HudNavigationElement>()->SetEnabled(false);
        gm->lvl4FakeBombInvestigation = fakeBomb;
        gm->lvl4InvestigateBton = Obj("InvestigateButton", nullptr, false);
        gm->lvl4ShowCodeImage = Obj("ShowCodeImage", nullptr, false);
        gm->showCodeText = GameObject::Create<RectTransform>("Text", gm->lvl4ShowCodeImage.get())->AddComponent<Text>();
        gm->bombCode = "7220";
    }

    // In the bank, on foot, with point 0's markers up (as the route's bank ending leaves it).
    void EnterBank() {
        Start(3);
        gm->InsPanelOkFn();
        gm->ToogleTpsController(true);
        gm->ChangeItemIcons(true);
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            if (sdk) sdk->Flush();
            engine.Frame(dt);
        }
    }
    void Seconds(float seconds) { Frames(static_cast<int>(seconds / dt + 0.5f)); }

    // The facade on the scripted service (rewarded ads filled, granted at
    // once unless told otherwise) and the placement layer, switches as given.
    void InstallAds(bool allAds, bool rewards) {
        sdk = std::make_shared<ScriptedAdsSdk>();
        AdsSdk::Install(sdk);
        {
            ActivationBatch batch;
            AdmobAdManager* m = GameObject::Create("AdmobAdManager")->AddComponent<AdmobAdManager>();
            m->rewardedVideoID = "rew-1";
            m->wantToShowVideoAd = true;
        }
        CallAds::instance = Obj("CallAds", nullptr, false)->AddComponent<CallAds>();
        CallAds::AllAds = allAds;
        CallAds::rewards = rewards;
        Frames(3);  // the facade starts and loads its first ads
    }
    std::size_t RewardedShows() const { return sdk ? sdk->Calls("Show", AdKind::Rewarded).size() : 0; }

    MiniMapItem* Item(int point) const { return gm->lvl4InvestigationObjects[static_cast<std::size_t>(point)].get(); }
    bool Markers(int point) const {
        MiniMapItem* item = Item(point);
        const bool hud = item->GetComponent<HudNavigationElement>()->enabled();
        EXPECT_EQ(item->enabled(), hud) << "point " << point << ": minimap item and HUD marker go together";
        return item->enabled();
    }
    bool Volume(int point) const { return Item(point)->GetComponent<BoxCollider>()->enabled(); }
    bool FakeBombMarkers() const {
        GameObject* marker = gm->lvl4FakeBombInvestigation.get();
        EXPECT_EQ(marker->GetComponent<MiniMapItem>()->enabled(), marker->GetComponent<HudNavigationElement>()->enabled());
        return marker->GetComponent<MiniMapItem>()->enabled();
    }
    std::array<bool, points> AllMarkers() const { return {Markers(0), Markers(1), Markers(2)}; }
    bool Cutscene(int point) const { return gm->lvl4InvestigationAnimations[static_cast<std::size_t>(point)]->activeSelf(); }
    bool SoldierShown() const {
        const TpsCharacterThings& t = gm->tpsCharacterThings;
        return t.tpsCharacter->gameObject()->activeSelf() && t.tpsCamera->enabled() && t.tpsCanvas->enabled() &&
               t.hitMarkerEffect->enabled() && t.tpsCameraAudioSource->enabled();
    }
    bool CodeShown() const { return gm->lvl4ShowCodeImage->activeSelf(); }

    // One point: the button, its cutscene, its end (as the cutscene's signals call them).
    void Investigate(int point) {
        gm->lvl4InvestigateBton->SetActive(true);
        gm->StartInvestigateBtonFn();
        EXPECT_TRUE(Cutscene(point));
        EXPECT_FALSE(SoldierShown());
        EXPECT_FALSE(gm->lvl4InvestigateBton->activeSelf());
        Seconds(0.5f);
        gm->NextPointToInvestigate();
        gm->DisableInvestigationAnimationFolders();
        EXPECT_TRUE(SoldierShown());
    }
};

using Marks = std::array<bool, 3>;

TEST_F(BankInvestigationTest, ThePointsGoInOrderAndTheFakeBombShowsPointTwosMarkersOnlyAtItsEnd) {
    EnterBank();
    EXPECT_EQ(AllMarkers(), (Marks{true, false, false}));
    EXPECT_EQ((std::array<bool, 3>{Volume(0), Volume(1), Volume(2)}), (Marks{true, false, false}))
        << "only the current point's volume offers the button";

    Investigate(0);
    EXPECT_EQ(gm->lvl4NextPointIndex, 1);
    EXPECT_EQ(AllMarkers(), (Marks{false, true, false}));
    EXPECT_EQ((std::array<bool, 3>{Volume(0), Volume(1), Volume(2)}), (Marks{false, true, false}));
    EXPECT_FALSE(gm->lvl4FakeBombAnimation->activeSelf());

    gm->Lvl4BankEnteringAnimatinEnd();
    EXPECT_TRUE(gm->lvl4FriendSearching->activeSelf());

    Investigate(1);
    EXPECT_EQ(gm->lvl4NextPointIndex, 2);
    EXPECT_TRUE(gm->lvl4FakeBombAnimation->activeSelf()) << "after point 1 the fake bomb";
    EXPECT_FALSE(gm->lvl4FriendSearching->activeSelf());
    EXPECT_EQ(AllMarkers(), (Marks{false, false, false}));
    EXPECT_FALSE(FakeBombMarkers());
    // A clue found meanwhile gives the markers back only to what may show them.
    gm->ChangeItemIcons(false);
    gm->ChangeItemIcons(true);
    EXPECT_EQ(AllMarkers(), (Marks{false, false, false})) << "not before the fake bomb's end";

    handler->blackPanel->SetActive(true);
    gm->Lvl4FakeBombAnimationEnd();
    EXPECT_FALSE(gm->lvl4FakeBombAnimation->activeSelf());
    EXPECT_TRUE(gm->lvl4FriendSearching->activeSelf());
    EXPECT_FALSE(handler->blackPanel->activeSelf());
    EXPECT_TRUE(SoldierShown());
    EXPECT_EQ(AllMarkers(), (Marks{false, false, true}));
    EXPECT_TRUE(FakeBombMarkers()) << "the fake bomb's marker goes with point 2's";
    EXPECT_TRUE(Volume(2));

    // A clue at point 2 hides and shows both.
    gm->ChangeItemIcons(false);
    EXPECT_FALSE(Markers(2));
    EXPECT_FALSE(FakeBombMarkers());
    gm->ChangeItemIcons(true);
    EXPECT_TRUE(Markers(2));
    EXPECT_TRUE(FakeBombMarkers());

    Investigate(2);
    EXPECT_EQ(gm->lvl4NextPointIndex, 0) << "the index wraps after the last point";
    EXPECT_TRUE(gm->investigationDone());
    EXPECT_EQ(AllMarkers(), (Marks{false, false, false}));
    for (int i = 0; i < points; ++i) EXPECT_FALSE(Cutscene(i));
}

TEST_F(BankInvestigationTest, OnceDoneNoVisitedPointShowsItsMarkersOrPlaysAgain) {
    EnterBank();
    Investigate(0);
    Investigate(1);
    gm->Lvl4FakeBombAnimationEnd();
    Investigate(2);
    ASSERT_TRUE(gm->investigationDone());
    // A clue found after the last point: its markers come back for nothing visited.
    gm->ChangeItemIcons(false);
    gm->ChangeItemIcons(true);
    EXPECT_EQ(AllMarkers(), (Marks{false, false, false}));
    EXPECT_FALSE(FakeBombMarkers());
    EXPECT_FALSE(Volume(0));
    // The button, were it pressed again, plays nothing and hides the soldier from nobody.
    gm->lvl4InvestigateBton->SetActive(true);
    gm->StartInvestigateBtonFn();
    EXPECT_FALSE(Cutscene(0));
    EXPECT_TRUE(SoldierShown());
    EXPECT_FALSE(gm->lvl4InvestigateBton->activeSelf());
    // A stray end of a cutscene moves nothing on.
    gm->NextPointToInvestigate();
    EXPECT_EQ(gm->lvl4NextPointIndex, 0);
    EXPECT_EQ(AllMarkers(), (Marks{false, false, false}));
    EXPECT_FALSE(gm->lvl4FakeBombAnimation->activeSelf());
}

TEST_F(BankInvestigationTest, TheBombSceneTakesTheSoldierAndHisCameraAway) {
    EnterBank();
    gm->lvl4InvestigateBton->SetActive(true);
    gm->BombDefuseStart();
    EXPECT_FALSE(gm->tpsCharacterThings.tpsCharacter->gameObject()->activeSelf());
    EXPECT_FALSE(gm->tpsCharacterThings.tpsCamera->enabled());
    EXPECT_FALSE(gm->tpsCharacterThings.tpsCanvas->enabled());
    EXPECT_FALSE(gm->tpsCharacterThings.tpsCameraAudioSource->enabled());
    EXPECT_FALSE(gm->lvl4InvestigateBton->activeSelf());
}

// ---- the code for an ad ----

struct AdCase {
    const char* name;
    bool withAds;  // the placement layer and the facade are there
    bool allAds;
    bool rewards;
    bool granted;  // the ad is watched to its reward
    bool shown;    // the code is shown
    std::size_t adsShown;
};

class CodeForAnAd : public BankInvestigationTest, public ::testing::WithParamInterface<AdCase> {};

TEST_P(CodeForAnAd, TheSwitchesDecideBetweenTheAdAndTheCodeAtOnce) {
    const AdCase& c = GetParam();
    EnterBank();
    if (c.withAds) {
        InstallAds(c.allAds, c.rewards);
        sdk->SetRewardGranted(c.granted);
    }
    gm->showCodeWithAdBton->SetActive(true);
    gm->ShowCodeWithADFn();
    EXPECT_EQ(CodeShown(), c.shown && c.adsShown == 0) << "without an ad to watch the code comes at once";
    // The reward, if any, comes within the facade's delay.
    for (int i = 0; i < 50 && !CodeShown(); ++i) Frames(1);
    EXPECT_EQ(CodeShown(), c.shown);
    EXPECT_EQ(RewardedShows(), c.adsShown);
    if (!c.shown) return;
    EXPECT_EQ(gm->showCodeText->text(), "7220");
    EXPECT_FALSE(gm->showCodeWithAdBton->activeSelf());
    Seconds(2.4f);
    EXPECT_TRUE(CodeShown());
    Seconds(0.2f);
    EXPECT_FALSE(CodeShown()) << "2.5 s after the reward";
}

INSTANTIATE_TEST_SUITE_P(BankInvestigationTest, CodeForAnAd,
                         ::testing::Values(AdCase{"NoAdsAtAll", false, false, false, false, true, 0},
                                           AdCase{"AllAdsOff", true, false, true, true, true, 0},
                                           AdCase{"RewardsOff", true, true, false, true, true, 0},
                                           AdCase{"AdWatched", true, true, true, true, true, 1},
                                           AdCase{"AdNotWatched", true, true, true, false, false, 1}),
                         CaseName());

TEST_F(BankInvestigationTest, ALateRewardShowsTheCodeThenAndASecondRestartsItsTime) {
    EnterBank();
    InstallAds(true, true);
    sdk->SetCompleteInstantly(false);
    gm->ShowCodeWithADFn();
    Frames(3);
    EXPECT_FALSE(CodeShown()) << "the ad still plays";
    ASSERT_TRUE(sdk->FinishShownAd(true));
    Seconds(rewardDelay + 0.02f);
    EXPECT_TRUE(CodeShown());
    // A second reward 2 s into the first gives it 2.5 s from then.
    Seconds(2.0f);
    gm->ShowCodeReward();
    Seconds(2.3f);
    EXPECT_TRUE(CodeShown()) << "4.3 s after the first, 2.3 s after the second";
    Seconds(0.3f);
    EXPECT_FALSE(CodeShown());
}

// The panel closed by something else (a clue's reveal ending) and opened again.
TEST_F(BankInvestigationTest, TheCodePanelClosedAndOpenedAgainKeepsOnlyTheNewestTime) {
    EnterBank();
    gm->ShowCodeReward();
    Seconds(1.0f);
    gm->lvl4ShowCodeImage->SetActive(false);
    Seconds(0.5f);
    gm->ShowCodeReward();
    EXPECT_TRUE(CodeShown());
    Seconds(2.3f);
    EXPECT_TRUE(CodeShown()) << "the first reward's time does not close the second";
    Seconds(0.3f);
    EXPECT_FALSE(CodeShown());
    // Opened by a clue later, nothing old closes it.
    gm->lvl4ShowCodeImage->SetActive(true);
    Seconds(3.0f);
    EXPECT_TRUE(CodeShown());
    gm->lvl4ShowCodeImage->SetActive(false);
    gm->ShowCodeReward();
    EXPECT_EQ(gm->showCodeText->text(), "7220");
    Seconds(2.6f);
    EXPECT_FALSE(CodeShown());
}

TEST_F(BankInvestigationTest, TheCodeIsTheOneTheLevelGives) {
    EnterBank();
    gm->bombCode = "4913";
    gm->ShowCodeReward();
    EXPECT_EQ(gm->showCodeText->text(), "4913");
}

// A result ends the bank's story: the code goes, a late reward or press does nothing.
TEST_F(BankInvestigationTest, AResultStopsWhatTheBankStillShowsAndTakesNoLateReward) {
    EnterBank();
    InstallAds(true, true);
    sdk->SetCompleteInstantly(false);
    gm->ShowCodeReward();
    gm->lvl4InvestigateBton->SetActive(true);
    gm->ShowCodeWithADFn();  // an ad under way when the level ends
    Frames(3);
    gm->FailFn();
    EXPECT_FALSE(CodeShown());
    EXPECT_FALSE(gm->lvl4InvestigateBton->activeSelf());
    ASSERT_TRUE(sdk->FinishShownAd(true));
    Seconds(rewardDelay + 0.1f);
    EXPECT_FALSE(CodeShown()) << "the reward came after the result";
    gm->StartInvestigateBtonFn();
    EXPECT_FALSE(Cutscene(0));
    gm->ShowCodeWithADFn();
    Frames(3);
    EXPECT_EQ(RewardedShows(), 1u) << "no new ad after the result";
}

}  // namespace
}  // namespace fc::test
