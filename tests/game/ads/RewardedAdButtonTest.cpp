#include "AdmobAdManagerTestSupport.h"

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/CallAds.h"
#include "game/ads/RewardedAdButton.h"

namespace fc::test {
namespace {

// A "watch an ad" button with its badge and hint, over the placement layer
// (its object inactive, so its remote start-up never runs) and the facade.
class RewardedAdButtonTest : public AdsFacadeTest {
protected:
    RewardedAdButtonTest() { CallAds::ResetSwitches(); }
    ~RewardedAdButtonTest() override {
        CallAds::instance = nullptr;
        CallAds::ResetSwitches();
    }

    void MakePlacements(bool allAds, bool rewards) {
        CallAds::instance = GameObject::Create("CallAds")->AddComponent<CallAds>();
        CallAds::instance->gameObject()->SetActive(false);
        CallAds::AllAds = allAds;
        CallAds::rewards = rewards;
    }

    RewardedAdButton* MakeButton() {
        ActivationBatch batch;
        GameObject* go = GameObject::Create<RectTransform>("DoubleRewardButton");
        button = go->AddComponent<Button>();
        gate = go->AddComponent<RewardedAdButton>();
        gate->adBadge = GameObject::Create<RectTransform>("AdBadge", go);
        gate->hint = GameObject::Create<RectTransform>("Hint", go)->AddComponent<Text>();
        gate->availableHint = "WATCH AN AD";
        return gate;
    }

    bool ShownAvailable() const {
        return button->IsInteractable() && gate->adBadge->activeSelf() && gate->hint->text() == "WATCH AN AD";
    }
    bool ShownUnavailable() const {
        return !button->IsInteractable() && !gate->adBadge->activeSelf() && gate->hint->text() == "NO AD RIGHT NOW";
    }

    Button* button = nullptr;
    RewardedAdButton* gate = nullptr;
};

TEST_F(RewardedAdButtonTest, ItReadsAsUnavailableUnlessARewardedAdCanShow) {
    struct Case {
        const char* name;
        bool allAds, rewards, fill, placements;
        bool available;
    };
    const Case cases[] = {
        {"all on, an ad loaded", true, true, true, true, true},
        {"ads off", false, true, true, true, false},
        {"rewarded placements off", true, false, true, true, false},
        {"no ad loaded", true, true, false, true, false},
        {"no placement layer", true, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sdk->SetFill(AdKind::Rewarded, c.fill);
        AdmobAdManager* m = MakeReadyManager();
        if (c.placements) MakePlacements(c.allAds, c.rewards);
        MakeButton();
        EXPECT_EQ(ShownAvailable(), c.available);
        EXPECT_EQ(ShownUnavailable(), !c.available);
        EXPECT_TRUE(button->interactable());  // the owner's own switch is left alone
        EXPECT_FLOAT_EQ(gate->GetComponent<CanvasGroup>()->alpha, c.available ? 1.0f : gate->unavailableAlpha);
        Object::DestroyImmediate(button->gameObject());
        if (CallAds::instance) Object::DestroyImmediate(CallAds::instance->gameObject());
        CallAds::instance = nullptr;
        Object::DestroyImmediate(m->gameObject());
    }
}

// The button follows the ad while it is shown: used up by a show, it goes
// unavailable, and it comes back when the next ad has loaded.
TEST_F(RewardedAdButtonTest, ItFollowsTheAdAsItIsUsedAndLoadedAgain) {
    MakeReadyManager();
    MakePlacements(true, true);
    MakeButton();
    ASSERT_TRUE(ShownAvailable());
    sdk->SetCompleteInstantly(false);
    CallAds::instance->ShowAdmobRewardedVideoAd([] {});
    Pump();
    EXPECT_TRUE(ShownUnavailable());  // on screen: no second one to show
    ASSERT_TRUE(sdk->FinishShownAd(true));
    Pump();
    sdk->CompletePending();  // the next ad loads after the close
    Pump();
    EXPECT_TRUE(ShownAvailable());
}

// Closed while ads were off and opened once they are on, it shows at once
// what holds now, before its first frame.
TEST_F(RewardedAdButtonTest, ClosedAndReopenedItShowsTheAdAsItIsNow) {
    MakeReadyManager();
    MakePlacements(false, true);
    MakeButton();
    ASSERT_TRUE(ShownUnavailable());
    button->gameObject()->SetActive(false);
    CallAds::AllAds = true;
    Pump();
    button->gameObject()->SetActive(true);
    EXPECT_TRUE(ShownAvailable());
    button->gameObject()->SetActive(false);
    CallAds::AllAds = false;
    button->gameObject()->SetActive(true);
    EXPECT_TRUE(ShownUnavailable());
}

}  // namespace
}  // namespace fc::test
