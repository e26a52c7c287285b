/*
 * Drives a rewarded-ad panel with clicks and simulated time, then reads back labels, button locks,
 * cash and stored counts. A click shows an ad, its reward arrives half a second later, and the
 * count under "AdReward_" plus the config's id goes up; the last ad needed pays the coins and
 * clears that count. Tests that need a payout seed the count with 2 of 3 before starting the
 * panel, so that one click completes it. After a restart the ads are installed again and the panel
 * is built anew, which shows what survives in storage alone.
 */
#include "EconomyTestSupport.h"

#include "game/economy/RewardAdManager.h"

namespace fc::test {
namespace {

class RewardAdManagerTest : public EconomyTest {
protected:
    // Two reward buttons: "small" (3 ads for 100) and "big" (5 ads for 400).
    RewardAdManager* MakeRewards() {
        // The batch covers the whole set-up, so the buttons and configs are filled in before the
        // component wakes up.
        ActivationBatch batch;
        manager = Obj("RewardPanel")->AddComponent<RewardAdManager>();
        manager->rewardButtons = {ButtonWithLabel("RewardSmall"), ButtonWithLabel("RewardBig")};
        // Button and config are paired by position. In {"small", 100, 3} the id gives the key
        // "AdReward_small", 100 is the payment and 3 the number of ads.
        manager->rewardConfigs = {{"small", 100, 3}, {"big", 400, 5}};
        return manager;
    }
    // One step is run after the set-up, and the tests read the labels only after it.
    RewardAdManager* StartRewards() {
        MakeRewards();
        Run(dt);
        return manager;
    }
    std::string LabelOf(int i) const {
        return manager->rewardButtons[static_cast<std::size_t>(i)]->GetComponentInChildren<Text>(true)->text();
    }
    bool Interactable(int i) const { return manager->rewardButtons[static_cast<std::size_t>(i)]->interactable(); }
    // Raises the click event directly without asking interactable(), so a test can also deliver a
    // click to a locked button.
    void Click(int i) { manager->rewardButtons[static_cast<std::size_t>(i)]->onClick.Invoke(); }
    // A click whose ad is watched to the end, and the 3 s lock after it.
    void WatchOne(int i) {
        Click(i);
        Run(0.6f);  // the reward reaches the game 0.5 s after the ad
        // The reward lands at 0.5 s, so its lock ends at about 3.5 s; 0.6 + 3.0 = 3.6 s gets just
        // past that, and the next click is accepted.
        Run(3.0f);
    }

    // Null until MakeRewards has run. The helpers above dereference it unchecked, and each restart
    // in the tests is followed by a new StartRewards that replaces it.
    RewardAdManager* manager = nullptr;
};

TEST(RewardLabel, CountsTowardsTheTargetOrReadsCompleted) {
    struct Case {
        int watched, required;
        bool completed;
        const char* text;
    };
    // Either reason is enough for "Ads Completed": the count reaching the target (3 of 3), or the
    // flag. The last case needs the flag, because the payment has already set the count back to 0
    // while the button still shows completion.
    const Case cases[] = {{0, 3, false, "Ads to Watch 0/3"},
                          {2, 5, false, "Ads to Watch 2/5"},
                          {3, 3, false, "Ads Completed"},
                          {0, 3, true, "Ads Completed"}};
    for (const Case& c : cases) EXPECT_EQ(RewardAdManager::LabelFor(c.watched, c.required, c.completed), c.text);
}

TEST_F(RewardAdManagerTest, ThreeAdsEarnTheCoinsAcrossARestart) {
    InstallAds({&CallAds::rewards});
    SetCash(50);
    StartRewards();
    EXPECT_EQ(LabelOf(0), "Ads to Watch 0/3");
    EXPECT_EQ(LabelOf(1), "Ads to Watch 0/5");
    WatchOne(0);
    WatchOne(0);
    EXPECT_EQ(LabelOf(0), "Ads to Watch 2/3");
    EXPECT_EQ(PlayerPrefs::GetInt("AdReward_small"), 2);
    EXPECT_TRUE(logs.Contains("Watched ad 2/3 for small"));

    Restart();
    InstallAds({&CallAds::rewards});
    StartRewards();
    EXPECT_EQ(LabelOf(0), "Ads to Watch 2/3");
    Click(0);
    Run(0.6f);
    // The third ad pays at once, without waiting for the lock to end: 50 + 100 = 150.
    EXPECT_EQ(Cash(), 150);
    EXPECT_EQ(LabelOf(0), "Ads Completed");
    EXPECT_FALSE(PlayerPrefs::HasKey("AdReward_small"));  // reset with the payment
    EXPECT_TRUE(logs.Contains("Ad Completed!"));
    Run(3.0f);
    EXPECT_EQ(LabelOf(0), "Ads to Watch 0/3");
    EXPECT_EQ(LabelOf(1), "Ads to Watch 0/5");
    EXPECT_TRUE(Interactable(0));

    WatchOne(0);  // and it starts again from zero
    EXPECT_EQ(LabelOf(0), "Ads to Watch 1/3");
    EXPECT_EQ(Cash(), 150);
}

TEST_F(RewardAdManagerTest, NothingCountsWithoutACompletedAd) {
    struct Case {
        const char* name;
        bool adsOn;
        bool rewardEarned;
    };
    // With ads off nothing is installed, so rewardEarned is not used in that case.
    const Case cases[] = {{"ads off", false, true}, {"ad skipped", true, false}};
    for (const Case& c : cases) {
        Restart();
        if (c.adsOn) {
            InstallAds({&CallAds::rewards});
            sdk->SetRewardGranted(c.rewardEarned);
        }
        SetCash(50);
        StartRewards();
        Click(0);
        // One second is past the 0.5 s reward delay but well inside a 3 s lock, so both a wrongly
        // counted ad and a wrongly set lock would still be visible.
        Run(1.0f);
        EXPECT_FALSE(PlayerPrefs::HasKey("AdReward_small")) << c.name;
        EXPECT_EQ(LabelOf(0), "Ads to Watch 0/3") << c.name;
        EXPECT_TRUE(Interactable(0) && Interactable(1)) << c.name;
        EXPECT_EQ(Cash(), 50) << c.name;
    }
}

TEST_F(RewardAdManagerTest, EveryCountedAdLocksAllButtonsForThreeSeconds) {
    InstallAds({&CallAds::rewards});
    StartRewards();
    Click(1);
    Run(0.6f);
    EXPECT_EQ(LabelOf(1), "Ads to Watch 1/5");
    EXPECT_FALSE(Interactable(0));
    EXPECT_FALSE(Interactable(1));
    // Now 3.4 s after the click and 2.9 s after the reward, so still locked; the next 0.3 s
    // reaches 3.7 s, past the end at about 3.5 s.
    Run(2.8f);
    EXPECT_FALSE(Interactable(0));
    Run(0.3f);
    EXPECT_TRUE(Interactable(0));
    EXPECT_TRUE(Interactable(1));
}

TEST_F(RewardAdManagerTest, ACompletedButtonIgnoresClicksWhileItShowsCompleted) {
    InstallAds({&CallAds::rewards});
    PlayerPrefs::SetInt("AdReward_small", 2);
    StartRewards();
    Click(0);
    Run(0.6f);
    // Taken after the paying ad, so any further show comes from the second click. Had that click
    // counted, the key would also be back with a value of 1.
    const std::size_t shows = RewardedShows();
    Click(0);  // a click that slipped through during the 3 s
    Run(0.6f);
    EXPECT_EQ(RewardedShows(), shows);
    EXPECT_FALSE(PlayerPrefs::HasKey("AdReward_small"));
    EXPECT_EQ(LabelOf(0), "Ads Completed");
}

// Closing the panel during a lock or a completion used to leave it locked
// (the routine that unlocks dies with the panel).
TEST_F(RewardAdManagerTest, ReopeningThePanelMakesItUsableAgain) {
    InstallAds({&CallAds::rewards});
    PlayerPrefs::SetInt("AdReward_small", 2);
    StartRewards();
    Click(0);
    Run(0.6f);
    ASSERT_EQ(LabelOf(0), "Ads Completed");
    manager->gameObject()->SetActive(false);
    Run(5.0f);
    manager->gameObject()->SetActive(true);
    // No step runs between switching on and these checks, so the enabling itself has to unlock the
    // buttons and refresh the label.
    EXPECT_TRUE(Interactable(0));
    EXPECT_TRUE(Interactable(1));
    EXPECT_EQ(LabelOf(0), "Ads to Watch 0/3");
}

TEST_F(RewardAdManagerTest, AQuitRightAfterThePaymentDoesNotLeaveTheButtonStuck) {
    InstallAds({&CallAds::rewards});
    PlayerPrefs::SetInt("AdReward_small", 2);
    SetCash(0);
    StartRewards();
    Click(0);
    Run(0.6f);
    ASSERT_EQ(Cash(), 100);
    Restart();  // within the 3 s of "Ads Completed"
    InstallAds({&CallAds::rewards});
    StartRewards();
    EXPECT_EQ(LabelOf(0), "Ads to Watch 0/3");
    WatchOne(0);
    EXPECT_EQ(LabelOf(0), "Ads to Watch 1/3");
}

// The last ad's count, the payment and the count's reset are one commit.
TEST_F(RewardAdManagerTest, TheClaimCommitsTheCountTheCoinsAndTheResetTogether) {
    BatchRecordingStore* store = UseRecordingStore();
    InstallAds({&CallAds::rewards});
    PlayerPrefs::SetInt("AdReward_small", 2);
    SetCash(0);
    StartRewards();
    // Drops what the seeding and the start have written, leaving only the writes of the claim.
    store->Clear();
    Click(0);
    Run(0.6f);
    ASSERT_EQ(Cash(), 100);
    // The last count and its reset share one key, so the batch holds two names for three changes.
    EXPECT_EQ(store->BatchWith(SaveKeys::TotalCash), (std::set<std::string>{"AdReward_small", "TotalCash"}));
    EXPECT_FALSE(store->loose.contains("TotalCash"));
    EXPECT_FALSE(store->loose.contains("AdReward_small"));
}

}  // namespace
}  // namespace fc::test
