/*
 * These tests run the daily prize wheel from the press of SPIN to the paid prize. A fixture builds
 * the disc with its sectors, pegs, pointer, lights, timer and two panels, and the tests then press
 * the real buttons. A spin draws a stop, writes the cooldown and turns the disc; once it rests,
 * the claim panel offers the prize as it is or doubled by an ad. The payment reaches the store at
 * once or with the ad's reward, while the balance label, the way back and the end of the spin
 * follow later. The exact run lengths in the tests depend on that timing.
 */
#include "EconomyTestSupport.h"

#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/math/Mathf.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "game/economy/DotForSound.h"
#include "game/economy/DotLight.h"
#include "game/economy/FortuneWheel.h"
#include "game/economy/FortuneWheelConfig.h"
#include "game/economy/TimerForSpin.h"
#include "game/economy/WheelPart.h"
#include "game/economy/WheelPointer.h"

#include <cmath>

namespace fc::test {
namespace {

// MakeWheel fills the three pointers at the end, and they are valid only until Restart, so a test
// that restarts must build the wheel again.
class FortuneWheelTest : public EconomyTest {
protected:
    static constexpr int sectors = 12;
    static constexpr float radius = 100.0f;

    // A wheel of twelve sectors with a peg at each sector's edge, a pointer
    // at the top, a ring of `lights` lights, the cooldown timer and the two
    // panels, woken like a scene.
    FortuneWheel* MakeWheel(std::vector<int> prizes, int lights = 40) {
        ActivationBatch batch;
        config = Obj("FortuneWheelConfig")->AddComponent<FortuneWheelConfig>();
        config->prizes = std::move(prizes);
        // Five whole turns come before the drawn stop, and with the duration of 4 s below these
        // numbers decide how long the tests have to run.
        config->speedMultiplier = 5;
        config->duration = 4;
        config->animationCurve = EaseCurve::EaseOut();
        config->tingSound = AudioLibrary::Get("wheel_tick");
        config->illuminatiDots = {LightSprite(), LightSprite()};

        GameObject* root = Obj("FortuneWheel");
        // The timer's object is switched off, yet the tests expect its labels and its canSpinNow
        // flag to be kept up to date.
        timer = Obj("SpinTimer", nullptr, false)->AddComponent<TimerForSpin>();
        timer->timerText = Label("TimerText");
        timer->timerMainMenu = Label("MenuTimerText");
        GameObject* spinPanel = Obj("SpinWheelPanel", root);
        GameObject* claimPanel = Obj("ClaimCoinsPanel", root, false);
        GameObject* disc = Obj("Wheel", spinPanel);
        GameObject* partsParent = Obj("Sectors", disc);
        for (int i = 0; i < sectors; ++i) {
            GameObject* part = Obj("Sector" + std::to_string(i), partsParent);
            part->AddComponent<WheelPart>()->valueText = Label("Value", part);
            GameObject* peg = Obj("Peg", part);
            // Half of a 30 degree sector, which puts the peg on the border between two sectors. At
            // 0.9 of the radius that is about (23.3, 86.9) in the sector's own space.
            const float edge = 15.0f * Mathf::Deg2Rad;
            peg->transform()->SetLocalPosition({std::sin(edge) * 0.9f * radius, std::cos(edge) * 0.9f * radius, 0.0f});
            peg->AddComponent<DotForSound>();
        }
        GameObject* lightsParent = Obj("Lights", spinPanel);
        for (int i = 0; i < lights; ++i) {
            GameObject* light = GameObject::Create<RectTransform>("Light" + std::to_string(i), lightsParent);
            light->AddComponent<Image>();
            light->AddComponent<DotLight>();
        }
        GameObject* pointer = Obj("Pointer", spinPanel);
        pointer->transform()->SetLocalPosition({0.0f, radius, 0.0f});
        pointer->AddComponent<WheelPointer>()->wheel = disc->transform();

        wheel = root->AddComponent<FortuneWheel>();
        wheel->spinButton = ButtonWithLabel("SpinButton");
        wheel->claimButton = ButtonWithLabel("ClaimButton");
        wheel->doubleRewardBton = ButtonWithLabel("DoubleButton");
        wheel->coinsText = Label("WheelCoins");
        wheel->mmCoinText = Label("MenuCoins");
        wheel->selectedText = Label("Selected");
        wheel->timer4Spin = timer;
        wheel->wheelToRotate = disc->transform();
        wheel->wheelPartsParent = partsParent->transform();
        wheel->lightsParent = lightsParent->transform();
        wheel->winParticles = Obj("WinParticles", root, false);
        wheel->timerShowPanel = Obj("TimerShowPanel", root, false);
        wheel->SpinWheelPanel = spinPanel;
        wheel->claimCoinsPanel = claimPanel;
        wheel->PriceImages = Objs("Prize", sectors);
        // The images move under the claim panel and so appear and vanish with it. The tests read
        // each image's own active flag, which does not depend on the panel.
        for (auto& image : wheel->PriceImages) image->transform()->SetParent(claimPanel->transform());
        return wheel;
    }

    // Spin, and let the disc stop and the claim panel come up.
    void SpinToClaim() {
        // A failed ASSERT in this helper ends the helper only; the calling test goes on with its
        // next line.
        wheel->spinButton->onClick.Invoke();
        ASSERT_TRUE(wheel->spinning);
        // The 4 s turn plus 2.1 s for the claim panel to come up, 390 frames in all.
        Run(static_cast<float>(config->duration) + 2.1f);
        ASSERT_TRUE(wheel->claimCoinsPanel->activeSelf());
    }
    float DiscAngle() const { return wheel->wheelToRotate->localEulerAngles().z; }
    static std::shared_ptr<const Sprite> LightSprite() {
        static const auto picture = std::make_shared<Texture2D>(2, 2);
        // The picture is shared, but each call asks for a new sprite, because lit and unlit lights
        // are told apart by the sprite's address.
        return Sprite::Create(picture, Rect(0.0f, 0.0f, 2.0f, 2.0f));
    }
    // Which lights are on now.
    std::vector<bool> LitLights() const {
        std::vector<bool> lit;
        // The second of the two configured sprites is the lit one.
        for (const Ref<DotLight>& light : wheel->lightObjs) lit.push_back(light->shownSprite() == config->illuminatiDots[1].get());
        return lit;
    }
    // The lights' pattern changes within `seconds`.
    bool LightsMoveWithin(float seconds) {
        const std::vector<bool> before = LitLights();
        for (float t = 0.0f; t < seconds; t += 0.1f) {
            // Each step is 6 whole frames, a little under 0.1 s. The pattern is compared after
            // each step, since one that had changed and come back by the end would look unchanged.
            Run(0.1f);
            if (LitLights() != before) return true;
        }
        return false;
    }

    FortuneWheelConfig* config = nullptr;
    FortuneWheel* wheel = nullptr;
    TimerForSpin* timer = nullptr;
};

// No two prizes are equal, so a label or an amount identifies its sector: 40 can only be sector 3.
const std::vector<int> distinctPrizes = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 150, 200};

TEST_F(FortuneWheelTest, StopKThreeEndsAtNinetyDegreesPlusTheWholeTurns) {
    MakeWheel(distinctPrizes);
    EXPECT_FLOAT_EQ(wheel->anglePerReward, 30.0f);
    // 360 / 12 gives 30 degrees a sector, so stop 3 lies at 3 * 30 = 90, and with five turns the
    // target is 1890.
    EXPECT_FLOAT_EQ(wheel->TargetAngle(3), 90.0f + 360.0f * 5);
}

TEST_F(FortuneWheelTest, FortyLightsAreSevenDegreesApartWithAGapOfSevenSteps) {
    MakeWheel(distinctPrizes, 40);
    EXPECT_FLOAT_EQ(wheel->anglePerLight, 7.0f);  // 360 / 47 in whole degrees
    struct Case {
        int light;
        float z;  // read back in 0..360
    };
    // Lights 0 to 6 stand at 7 degrees times their number, so light 6 is at -42. From light 7 on
    // the gap adds seven steps: (7 + 7) * 7 = 98, and for light 39 (39 + 7) * 7 = 322.
    const Case cases[] = {{0, 0.0f}, {6, 360.0f - 42.0f}, {7, 360.0f - 98.0f}, {39, 360.0f - 322.0f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(wheel->lightObjs[static_cast<std::size_t>(c.light)]->transform()->localEulerAngles().z, c.z, 1e-3f)
            << "light " << c.light;
    }
}

TEST_F(FortuneWheelTest, SectorsAreLabelledWithTheirPrizes) {
    MakeWheel(distinctPrizes);
    Run(dt);
    EXPECT_EQ(wheel->wheelParts[3]->valueText->text(), "40");
    EXPECT_EQ(wheel->wheelParts[11]->valueText->text(), "200");
    EXPECT_EQ(wheel->wheelParts[11]->myIndex, 11);
}

// Whatever stop is drawn, the disc comes to rest there and the sector the
// pointer's trigger reported last is that stop's sector.
TEST_F(FortuneWheelTest, ThePointerPicksTheSectorTheDiscStopsAt) {
    for (std::uint32_t seed : {1u, 2u, 3u, 5u, 8u, 13u}) {
        Restart();
        // Restart keeps the store, so the cooldown written by the previous seed's spin would
        // otherwise refuse this one.
        PlayerPrefs::DeleteKey(SaveKeys::DailySpinCooldown);  // a new day
        Random::InitState(seed);
        MakeWheel(distinctPrizes);
        Run(dt);
        SpinToClaim();
        const int k = wheel->lastDrawnStop();
        // The whole turns drop out of the angle read back, which leaves 30 degrees times the drawn
        // stop.
        EXPECT_NEAR(DiscAngle(), std::fmod(30.0f * static_cast<float>(k), 360.0f), 1e-2f) << "seed " << seed;
        EXPECT_EQ(wheel->SelectedReward(), k) << "seed " << seed;
        EXPECT_EQ(ActiveFlags(wheel->PriceImages), Only(sectors, k)) << "seed " << seed;
        EXPECT_FALSE(wheel->SpinWheelPanel->activeSelf());
    }
}

// The claim panel keeps its prize images between spins; the next day's
// must not show beside the last one.
TEST_F(FortuneWheelTest, TheNextSpinShowsOnlyItsOwnPrizeImage) {
    Random::InitState(2);
    MakeWheel(distinctPrizes);
    Run(dt);
    SpinToClaim();
    const int first = wheel->SelectedReward();
    wheel->claimButton->onClick.Invoke();
    // Longer than the 2.5 s after which a claimed prize is given out and the wheel is free again.
    Run(3.0f);
    PlayerPrefs::DeleteKey(SaveKeys::DailySpinCooldown);  // a day later
    // Deleting the key is not enough by itself; the timer has to read the store again before it
    // allows a spin.
    timer->CheckDailySpinCooldown();
    wheel->gameObject()->SetActive(false);
    wheel->gameObject()->SetActive(true);
    Random::InitState(3);
    SpinToClaim();
    const int second = wheel->SelectedReward();
    // If both seeds drew the same stop, the check below would pass even with the old image still
    // showing, so equal stops end the test here.
    ASSERT_NE(first, second);
    EXPECT_EQ(ActiveFlags(wheel->PriceImages), Only(sectors, second));
}

TEST_F(FortuneWheelTest, PegsTickWhileTheWheelTurns) {
    MakeWheel(distinctPrizes);
    Run(dt);
    wheel->spinButton->onClick.Invoke();
    bool ticked = false;
    // Half a second of turning, checked after each frame because a tick may be over before the
    // loop ends.
    for (int frame = 0; frame < 32 && !ticked; ++frame) {
        Frame();
        for (const auto& source : wheel->audSource) ticked = ticked || source->isPlaying();
    }
    EXPECT_TRUE(ticked);
}

TEST_F(FortuneWheelTest, OnlyFiveTicksSoundAtOnce) {
    MakeWheel(distinctPrizes);
    Run(dt);
    // One more hit than there are sources, so the sixth must neither add a source nor raise the
    // number playing.
    for (int i = 0; i < 6; ++i) wheel->PlayHitClip();
    int playing = 0;
    for (const auto& source : wheel->audSource) playing += source->isPlaying() ? 1 : 0;
    EXPECT_EQ(playing, FortuneWheel::tickSources);
    EXPECT_EQ(wheel->audSource.size(), 5u);
}

TEST_F(FortuneWheelTest, ClaimingPaysThePrizeOnceAndCountsTheBalanceUp) {
    InstallAds({&CallAds::SpinClaimint, &CallAds::rewards});
    SetCash(500);
    // With 100 in each sector the payout is the same wherever the disc stops.
    MakeWheel(std::vector<int>(sectors, 100));
    Run(dt);
    SpinToClaim();
    const std::size_t interstitialsBefore = InterstitialShows();
    wheel->claimButton->onClick.Invoke();
    // The store is paid at once, 500 + 100, and only the label takes its time.
    EXPECT_EQ(Cash(), 600);
    EXPECT_EQ(InterstitialShows() - interstitialsBefore, 1u);
    Run(0.75f);
    // Halfway through a count of 1.5 s: 500 plus half of 100.
    EXPECT_EQ(wheel->coinsText->text(), "550");
    // A second claim or a double while the panel is still up pays nothing.
    wheel->claimButton->onClick.Invoke();
    wheel->doubleRewardBton->onClick.Invoke();
    // This makes 99 frames since the claim, just past the 96 of the count, so the labels show the
    // final balance.
    Run(0.8f);
    EXPECT_EQ(Cash(), 600);
    EXPECT_EQ(wheel->coinsText->text(), "600");
    EXPECT_EQ(wheel->mmCoinText->text(), "600");
    EXPECT_EQ(InterstitialShows() - interstitialsBefore, 1u);
    Run(1.0f);  // 2.5 s after the claim: the prize is given out
    EXPECT_FALSE(wheel->spinning);
    EXPECT_EQ(wheel->Coins(), 600);
    EXPECT_EQ(Cash(), 600);
}

TEST_F(FortuneWheelTest, TheClaimIsOneCommit) {
    BatchRecordingStore* store = UseRecordingStore();
    SetCash(500);
    MakeWheel(distinctPrizes);
    Run(dt);
    SpinToClaim();
    store->Clear();
    wheel->claimButton->onClick.Invoke();
    // The prize is cash alone, so the transaction holds that one key.
    EXPECT_EQ(store->BatchWith(SaveKeys::TotalCash), (std::set<std::string>{"TotalCash"}));
    EXPECT_FALSE(store->loose.contains("TotalCash"));
}

TEST_F(FortuneWheelTest, DoublingByAdPaysTwiceThePrizeOnce) {
    InstallAds({&CallAds::rewards});
    SetCash(500);
    MakeWheel(std::vector<int>(sectors, 100));
    Run(dt);
    SpinToClaim();
    wheel->doubleRewardBton->onClick.Invoke();
    EXPECT_EQ(Cash(), 500);  // not before the reward callback
    Run(0.6f);
    // 500 plus twice the prize of 100. The double replaces the plain claim, so the two presses
    // below must add nothing.
    EXPECT_EQ(Cash(), 700);
    wheel->doubleRewardBton->onClick.Invoke();
    wheel->claimButton->onClick.Invoke();
    Run(1.0f);
    EXPECT_EQ(Cash(), 700);
}

TEST_F(FortuneWheelTest, NoDoubleWithoutACompletedAd) {
    struct Case {
        const char* name;
        bool adsOn;
        bool rewardEarned;
    };
    const Case cases[] = {{"ads off", false, true}, {"ad skipped", true, false}};
    for (const Case& c : cases) {
        Restart();
        // Each case spins once, and the store outlives the restart, so the cooldown has to go
        // first.
        PlayerPrefs::DeleteKey(SaveKeys::DailySpinCooldown);
        if (c.adsOn) {
            InstallAds({&CallAds::rewards});
            sdk->SetRewardGranted(c.rewardEarned);
        }
        SetCash(500);
        MakeWheel(std::vector<int>(sectors, 100));
        Run(dt);
        SpinToClaim();
        wheel->doubleRewardBton->onClick.Invoke();
        Run(1.0f);
        EXPECT_EQ(Cash(), 500) << c.name;
        EXPECT_TRUE(wheel->claimCoinsPanel->activeSelf()) << c.name;
        // The prize stays pending, so a failed ad does not cost the player the plain claim.
        EXPECT_TRUE(wheel->prizePending) << c.name;
    }
}

TEST_F(FortuneWheelTest, ASpinStartsTheCooldownAndTheClaimShowsIt) {
    MakeWheel(distinctPrizes);
    Run(dt);
    EXPECT_TRUE(timer->canSpinNow);
    EXPECT_EQ(timer->timerText->text(), "Ready!");
    SpinToClaim();
    // One day after the spin. The single frame before it moved the clock by 15.625 ms, which
    // rounds to the 16 ms seen here.
    EXPECT_EQ(PlayerPrefs::GetString(SaveKeys::DailySpinCooldown), "2026-03-02T12:00:00.016Z");
    wheel->claimButton->onClick.Invoke();
    EXPECT_FALSE(timer->canSpinNow);
    // The claim comes about 6.1 s after the spin, leaving 23:59:53 of the day; the label is
    // expected to show only the minutes and seconds.
    EXPECT_EQ(timer->timerMainMenu->text(), "59:53");
}

TEST_F(FortuneWheelTest, ARefusedPressShowsThePanelAndKeepsTheCooldown) {
    MakeWheel(distinctPrizes);
    Run(dt);
    wheel->spinButton->onClick.Invoke();
    const std::string cooldown = PlayerPrefs::GetString(SaveKeys::DailySpinCooldown);
    Run(1.0f);
    wheel->spinButton->onClick.Invoke();  // while turning
    EXPECT_TRUE(wheel->timerShowPanel->activeSelf());
    EXPECT_EQ(PlayerPrefs::GetString(SaveKeys::DailySpinCooldown), cooldown);

    // With the second already run this makes 7 s since the spin, enough for the claim panel to be
    // up.
    Run(static_cast<float>(config->duration) + 2.0f);
    wheel->claimButton->onClick.Invoke();
    Run(3.0f);
    // The panel is still up from the first refusal, so it is hidden by hand to prove that the
    // second press shows it again.
    wheel->timerShowPanel->SetActive(false);
    wheel->spinButton->onClick.Invoke();  // during the cooldown
    EXPECT_TRUE(wheel->timerShowPanel->activeSelf());
    EXPECT_FALSE(wheel->spinning);
    EXPECT_EQ(PlayerPrefs::GetString(SaveKeys::DailySpinCooldown), cooldown);
}

TEST_F(FortuneWheelTest, TheWayBackIsLockedFromASpinUntilItsPrizeIsGivenOut) {
    MakeWheel(distinctPrizes);
    wheel->backButton = ButtonWithLabel("WheelBackButton");
    Run(dt);
    SpinToClaim();
    EXPECT_FALSE(wheel->backButton->interactable());
    wheel->claimButton->onClick.Invoke();
    Run(2.0f);
    // Two seconds after the claim the prize is not yet given out. The unlock comes at 2.5 s,
    // inside the next run of 0.6 s.
    EXPECT_FALSE(wheel->backButton->interactable());
    Run(0.6f);
    EXPECT_TRUE(wheel->backButton->interactable());
}

// The panel is closed and opened again like any menu panel; hiding it ends
// the lights' routines, so each visit must start them again.
TEST_F(FortuneWheelTest, TheLightsRunOnEveryVisit) {
    MakeWheel(distinctPrizes);
    Run(dt);
    EXPECT_TRUE(LightsMoveWithin(1.0f));
    // Two further visits are made, so a restart of the lights that works only once would be
    // noticed.
    for (int visit = 2; visit <= 3; ++visit) {
        SCOPED_TRACE(visit);
        wheel->gameObject()->SetActive(false);
        Run(1.0f);
        wheel->gameObject()->SetActive(true);
        EXPECT_TRUE(LightsMoveWithin(1.0f));
    }
}

// Spending in the shop between visits shows on the wheel's balance, and a
// refused spin's notice does not wait over SPIN for the next visit.
TEST_F(FortuneWheelTest, EachVisitShowsTheBalanceAsItIsAndNoOldNotice) {
    SetCash(500);
    // The cooldown is stored before the wheel is built and ends an hour from now, so the timer
    // finds the spin refused from the start.
    PlayerPrefs::SetString(SaveKeys::DailySpinCooldown, (Clock::UtcNow() + std::chrono::hours(1)).ToIso8601());
    MakeWheel(distinctPrizes);
    Run(dt);
    EXPECT_EQ(wheel->coinsText->text(), "500");
    wheel->spinButton->onClick.Invoke();  // refused: the day is not over
    ASSERT_TRUE(wheel->timerShowPanel->activeSelf());
    wheel->gameObject()->SetActive(false);
    // The store changes behind the wheel's back while it is hidden, so the balance must be read
    // again on opening.
    SetCash(200);  // bought something in the shop meanwhile
    Run(1.0f);
    wheel->gameObject()->SetActive(true);
    EXPECT_EQ(wheel->coinsText->text(), "200");
    EXPECT_EQ(wheel->Coins(), 200);
    EXPECT_FALSE(wheel->timerShowPanel->activeSelf());
    EXPECT_TRUE(wheel->spinButton->gameObject()->activeSelf());
}

TEST_F(FortuneWheelTest, SelectedTextShowsThePrizeUnderThePointerOnlyWhileTurning) {
    MakeWheel(distinctPrizes);
    Run(dt);
    // An index out of range is clamped to the nearest sector: 99 becomes 11 here and -4 becomes 0
    // below.
    wheel->SetSelectedReward(99);
    EXPECT_EQ(wheel->SelectedReward(), sectors - 1);
    EXPECT_EQ(wheel->selectedText->text(), "");
    wheel->spinButton->onClick.Invoke();
    wheel->SetSelectedReward(-4);
    EXPECT_EQ(wheel->SelectedReward(), 0);
    // Sector 0 carries the first prize, 10, and the text appears now because the wheel is turning.
    EXPECT_EQ(wheel->selectedText->text(), "10");
}

}  // namespace
}  // namespace fc::test
