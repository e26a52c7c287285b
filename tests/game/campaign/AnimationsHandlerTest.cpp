/*
 * Checks how the campaign's AnimationsHandler takes a level from its intro to the drive, by
 * stepping a scene frame by frame and reading the state left behind. The fixture gives levels 0
 * and 2 a timeline whose last signal calls AnimationEndFn; the tests let it fire, call the same
 * method early, or press the skip and fast-forward buttons. Ads come in after Build through
 * UseAds, and from then on Run delivers the service's pending calls before each frame, so rewards
 * arrive in game time. Much of the checking is about timing: an end or a reward that comes twice
 * or too late must change nothing.
 */
#include "engine/anim/PlayableDirector.h"
#include "engine/anim/TimelineAsset.h"
#include "engine/platform/MainThreadQueue.h"
#include "game/ads/AdmobAdManager.h"
#include "game/campaign/CampaignRules.h"
#include "services/ads/ScriptedAdsSdk.h"
#include "tests/game/campaign/CampaignTestSupport.h"
#include "tests/support/CaseName.h"

namespace fc::test {
namespace {

// The campaign scene of CampaignTest with the sequencer's own pieces: an
// intro timeline for levels 0 and 2 (ending by a signal, as the real ones
// do), the skip buttons with their ad badges, the environment's prefab, and,
// when asked, the ad layer on the scripted ads service.
class HandlerTest : public CampaignTest {
protected:
    // The length of level 2's intro and the time of its end signal. Waits of this length in the
    // tests are meant to outlast the intro, so the two must stay tied together.
    static constexpr double level2IntroSeconds = 10.0;
    static constexpr double level0IntroSeconds = 80.0;

    // The facade goes first, while the service it was set up on is still installed; then the
    // service delivers what it still holds and is uninstalled. The queue is cleared last, so that
    // work posted by these steps does not reach the next test. All of this runs before the base
    // fixture's own destructor.
    ~HandlerTest() override {
        if (facade) Object::DestroyImmediate(facade->gameObject());
        if (sdk) {
            sdk->Flush();
            AdsSdk::Uninstall();
        }
        MainThreadQueue::Clear();
    }

    void Customise() override {
        handler->skipBton = Obj("SkipButton");
        handler->fastFarwardBton = Obj("FastForwardButton");
        handler->tutorialSkipButton = Obj("TutorialSkipButton", nullptr, false);
        handler->cutSceneTextsFolder = Obj("CutsceneTexts");
        handler->cutSceneInstructionFolder = Obj("CutsceneInstructions");
        handler->AdsImages = {Obj("SkipAdBadge"), Obj("TutorialAdBadge")};
        // The name given here is the one Environments() counts, so the two must change together.
        handler->Env = [](Scene& s) { return s.CreateGameObject("Environment"); };
        // Only these two folders get a director and a timeline here. The tests for levels 1, 3 and
        // 4 depend on theirs having none.
        for (int level : {0, 2}) {
            GameObject* folder = handler->animationFolders[static_cast<std::size_t>(level)].get();
            auto intro = TimelineAsset::Create("Intro" + std::to_string(level));
            const double length = level == 0 ? level0IntroSeconds : level2IntroSeconds;
            // The signal goes to the handler's own object and sits at the very end of the
            // timeline, at 80 s for level 0 and 10 s for level 2.
            intro->AddSignalTrack(handler->gameObject()).AddSignal(length, "AnimationEndFn");
            auto* director = folder->AddComponent<PlayableDirector>();
            director->SetPlayableAsset(intro);
        }
    }

    // Call it after Build. With rewardAtOnce false a shown ad stays open until CompletePending;
    // with granted false it ends without its reward.
    void UseAds(bool allAds, bool rewards, bool rewardAtOnce = true, bool granted = true) {
        sdk = std::make_shared<ScriptedAdsSdk>();
        AdsSdk::Install(sdk);
        {
            ActivationBatch batch;
            facade = GameObject::Create("AdmobAdManager")->AddComponent<AdmobAdManager>();
            facade->interstitialAdID = "int-1";
            facade->rewardedVideoID = "rew-1";
            facade->wantToShowVideoAd = true;
        }
        CallAds::instance = Obj("CallAds", nullptr, false)->AddComponent<CallAds>();
        CallAds::AllAds = allAds;
        CallAds::rewards = rewards;
        sdk->SetRewardGranted(granted);
        // The load is answered through Flush, which Run calls, so frames must pass before an ad is
        // ready. The wait gives up after 50 of them.
        for (int i = 0; i < 50 && !facade->CanShowRewardedVideoAd(); ++i) Run(dt);
        // A failed ASSERT leaves only this helper, not the test that called it; the test goes on
        // with the failure recorded.
        ASSERT_TRUE(facade->CanShowRewardedVideoAd()) << "the rewarded ad never loaded";
        sdk->SetCompleteInstantly(rewardAtOnce);
    }

    // Frames of game time with the ads service delivering as it goes.
    void Run(float seconds) {
        // Adding a half rounds to the nearest whole frame, so a quotient such as 4.9999 gives 5
        // frames and not 4.
        const int frames = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < frames; ++i) {
            // Delivered before the frame, so that the frame already works with what the service
            // answered.
            if (sdk) sdk->Flush();
            engine.Frame(dt);
        }
    }

    PlayableDirector* Intro(int level) const {
        return handler->animationFolders[static_cast<std::size_t>(level)]->GetComponent<PlayableDirector>();
    }
    // Zero when UseAds was not called, so it can be asked in any test.
    std::size_t RewardedShows() const { return sdk ? sdk->Calls("Show", AdKind::Rewarded).size() : 0; }
    // Looks at the scene's root objects by name; an environment placed under a parent would not be
    // counted.
    int Environments() {
        int n = 0;
        for (GameObject* root : scene().GetRootGameObjects()) n += root->name() == "Environment" ? 1 : 0;
        return n;
    }
    // The whole state of a level handed to the player in the truck. The exact time scale of 1
    // makes a fast-forward left running count as not driving.
    bool Driving(int level) {
        return Active(gm->insPanels[static_cast<std::size_t>(level)]) && Active(gm->rccCamera) &&
               truckObject->activeSelf() && !gm->isFpsControl && Time::timeScale == 1.0f;
    }
    // The level under way after its intro: the truck driven somewhere else.
    Vector3 MoveTruckOn() {
        Transform* away = Marker("Away", {40, 0.2f, 60});
        GameManager::PlaceAtRest(*truckObject, *away);
        return truckObject->transform()->position();
    }

    // Null until UseAds; Run, RewardedShows and the destructor test for that.
    std::shared_ptr<ScriptedAdsSdk> sdk;
    AdmobAdManager* facade = nullptr;
};

// ---- creation by level ----

class LevelsWithoutIntro : public HandlerTest, public ::testing::WithParamInterface<int> {};

TEST_P(LevelsWithoutIntro, ReachVehicleModeWithTheInstructionPanelAtATenthOfASecond) {
    const int level = GetParam();
    Build(level);
    // The two runs bracket the tenth of a second: 0.06 s is short of it, 0.06 + 0.08 = 0.14 s is
    // past it.
    Run(0.06f);
    EXPECT_FALSE(Active(gm->insPanels[static_cast<std::size_t>(level)]));
    EXPECT_EQ(handler->introEnds(), 0);
    Run(0.08f);
    EXPECT_TRUE(Driving(level));
    EXPECT_EQ(handler->introEnds(), 1);
    EXPECT_EQ(Environments(), 1) << "made on creation";
    EXPECT_FALSE(Active(handler->skipBton)) << "nothing to skip";
    EXPECT_FALSE(Active(gm->UI)) << "the panel's OK shows the HUD";
}

INSTANTIATE_TEST_SUITE_P(Handler, LevelsWithoutIntro, ::testing::Values(1, 4));

TEST_F(HandlerTest, LevelTwoPlaysItsIntroAndDrivesWhenItsSignalEndsIt) {
    Build(2);
    Run(1.1f);
    EXPECT_TRUE(Active(handler->animationFolders[2]));
    EXPECT_FALSE(gm->canChangeWeather) << "UpdateTimeChangeBool at 1 s";
    EXPECT_EQ(handler->introEnds(), 0);
    EXPECT_EQ(Environments(), 1);
    // With the 1.1 s already run this makes 11.1 s, past the signal at 10 s.
    Run(static_cast<float>(level2IntroSeconds));
    EXPECT_TRUE(Driving(2));
    EXPECT_FALSE(Active(handler->animationFolders[2]));
    EXPECT_FALSE(Active(handler->cutSceneInstructionFolder)) << "the skip buttons go with the intro";
    EXPECT_TRUE(gm->canChangeWeather);
}

TEST_F(HandlerTest, LevelZeroMakesItsEnvironmentOnlyAfterTheBlackAtTheEnd) {
    Build(0);
    Run(0.2f);
    EXPECT_EQ(Environments(), 0);
    EXPECT_FALSE(gm->canChangeWeather);
    // Called by hand 0.2 s in, which spares the test the 80 s until the timeline's own signal.
    handler->AnimationEndFn();  // the crawling drill's finish
    Run(0.1f);
    EXPECT_TRUE(Active(handler->blackPanel));
    // The black is still up 0.1 s after the end and must be gone by 2.3 s, with the environment
    // made by then.
    Run(2.2f);
    EXPECT_FALSE(Active(handler->blackPanel));
    EXPECT_EQ(Environments(), 1);
    EXPECT_TRUE(Driving(0));
    EXPECT_TRUE(Active(gm->trailer));
}

// ---- fast-forward ----

TEST_F(HandlerTest, FastForwardRunsTheIntroAtSixUntilItEndsThenOne) {
    Build(2);
    Run(0.5f);
    // The argument picks the button: false is fast-forward, true is skip.
    handler->AnimationSkipOrFastFarWordFn(false);
    EXPECT_FLOAT_EQ(Time::timeScale, 6.0f);
    EXPECT_FALSE(Active(handler->fastFarwardBton));
    Run(0.5f);  // 3 s of the intro
    EXPECT_FLOAT_EQ(Time::timeScale, 6.0f);
    EXPECT_EQ(handler->introEnds(), 0);
    // The intro stands at 0.5 + 3 = 3.5 s; 1.5 s at six times the speed adds 9, so the end at 10 s
    // falls inside this run if the scale holds until then.
    Run(1.5f);  // past its 10 s
    EXPECT_EQ(handler->introEnds(), 1);
    EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);
    Run(1.0f);
    EXPECT_FLOAT_EQ(Time::timeScale, 1.0f) << "stays at 1 on the road";
    handler->AnimationSkipOrFastFarWordFn(false);
    EXPECT_FLOAT_EQ(Time::timeScale, 1.0f) << "no fast-forward once the intro is over";
}

// ---- the end of an intro runs once ----

TEST_F(HandlerTest, ASecondEndOfIntroMakesNoSecondEnvironmentAndLeavesTheTruckWhereItIs) {
    Build(2);
    Run(0.2f);
    handler->AnimationEndFn();
    Run(0.1f);
    const Vector3 there = MoveTruckOn();
    handler->AnimationEndFn();
    // By the end 0.2 + 0.1 + 10 = 10.3 s have passed since the level was built, so a timeline
    // still playing would have reached its signal at 10 s.
    Run(static_cast<float>(level2IntroSeconds));  // the intro's own signal would end it again
    EXPECT_EQ(handler->introEnds(), 1);
    EXPECT_EQ(Environments(), 1);
    // The tolerance of 0.5 leaves room for the truck to settle under physics after it was placed.
    EXPECT_LT(Vector3::Distance(truckObject->transform()->position(), there), 0.5f) << "not put back at its start";
}

// ---- skips, by switches and reward ----

enum class Skip { Intro, Tutorial };
// Now earns the reward as soon as the ad is shown, None ends the ad without one, and Late holds an
// earned reward back until CompletePending.
enum class Reward { Now, None, Late };

// One row of the skip table. Where a switch is off no ad is shown, so the row's Reward::None does
// not stop the skip from acting.
struct SkipCase {
    const char* name;
    int level;
    Skip skip;
    bool allAds;
    bool rewards;
    Reward reward;
    bool acts;  // the skip takes effect
};

class Skips : public HandlerTest, public ::testing::WithParamInterface<SkipCase> {
protected:
    void Press(const SkipCase& c) {
        if (c.skip == Skip::Intro) {
            handler->AnimationSkipOrFastFarWordFn(true);
        } else {
            handler->SkipTutoriad();
        }
    }
    // What the skip does when it acts: level 0's intro jumps to the drills,
    // every other skip ends the intro.
    bool Skipped(const SkipCase& c) {
        // The small margin keeps a time set to lvl1SkipTime from failing on rounding.
        if (c.level == 0 && c.skip == Skip::Intro) return Intro(0)->time() >= AnimationsHandler::lvl1SkipTime - 1e-6;
        return handler->introEnded();
    }
};

TEST_P(Skips, ActOnlyWhenTheirTurnCame) {
    const SkipCase c = GetParam();
    Build(c.level);
    // The three rewards map to two flags: Now gives (true, true), None gives (true, false) and
    // Late gives (false, true).
    UseAds(c.allAds, c.rewards, c.reward != Reward::Late, c.reward != Reward::None);
    Run(1.0f);
    if (c.level == 0 && c.skip == Skip::Tutorial) handler->tutorialSkipButton->SetActive(true);  // the drill's pause
    Press(c);
    Run(0.7f);  // the facade hands a reward on half a second after it is earned
    const bool adsOn = c.allAds && c.rewards;
    EXPECT_EQ(RewardedShows(), adsOn ? 1u : 0u) << "an ad only with both switches on";
    if (c.reward != Reward::Late) {
        EXPECT_EQ(Skipped(c), c.acts);
        if (c.acts && c.skip == Skip::Intro) {
            EXPECT_FALSE(Active(handler->skipBton));
            EXPECT_FALSE(Active(handler->cutSceneTextsFolder));
        }
        return;
    }
    // The reward comes after its part of the intro is over.
    EXPECT_FALSE(Skipped(c));
    Vector3 there;
    if (c.level == 0 && c.skip == Skip::Intro) {
        Intro(0)->SetTime(AnimationsHandler::lvl1SkipTime + 0.5);  // the drills have begun
    } else {
        handler->AnimationEndFn();  // the intro's own end (its signal, the crawling finish)
        // Level 0 ends through its black, which takes over two seconds, while level 2 needs a few
        // frames. The truck is moved after that, so the end's own placing of it cannot be taken
        // for the late reward's doing.
        Run(c.level == 0 ? 2.5f : 0.1f);
        there = MoveTruckOn();
    }
    sdk->CompletePending();
    Run(0.7f);
    if (c.level == 0 && c.skip == Skip::Intro) {
        // The reward lands about 0.5 s into the 0.7 s run. A jump back then would leave the intro
        // near lvl1SkipTime + 0.2, below the bound; left alone it stands at + 0.5 or later.
        EXPECT_GT(Intro(0)->time(), AnimationsHandler::lvl1SkipTime + 0.4) << "not sent back to the skip's time";
        return;
    }
    EXPECT_EQ(handler->introEnds(), 1);
    EXPECT_EQ(Environments(), 1);
    EXPECT_LT(Vector3::Distance(truckObject->transform()->position(), there), 0.5f);
}

// Each of the three skips goes through the same six combinations: both switches off, each one off
// alone, then both on with the reward at once, missing and late. A new skip needs all six.
const SkipCase skipCases[] = {
    {"IntroL2_Off", 2, Skip::Intro, false, false, Reward::None, true},
    {"IntroL2_NoRewards", 2, Skip::Intro, true, false, Reward::None, true},
    {"IntroL2_NoAllAds", 2, Skip::Intro, false, true, Reward::None, true},
    {"IntroL2_Reward", 2, Skip::Intro, true, true, Reward::Now, true},
    {"IntroL2_NoReward", 2, Skip::Intro, true, true, Reward::None, false},
    {"IntroL2_Late", 2, Skip::Intro, true, true, Reward::Late, false},
    {"IntroL0_Off", 0, Skip::Intro, false, false, Reward::None, true},
    {"IntroL0_NoRewards", 0, Skip::Intro, true, false, Reward::None, true},
    {"IntroL0_NoAllAds", 0, Skip::Intro, false, true, Reward::None, true},
    {"IntroL0_Reward", 0, Skip::Intro, true, true, Reward::Now, true},
    {"IntroL0_NoReward", 0, Skip::Intro, true, true, Reward::None, false},
    {"IntroL0_Late", 0, Skip::Intro, true, true, Reward::Late, false},
    {"Tutorial_Off", 0, Skip::Tutorial, false, false, Reward::None, true},
    {"Tutorial_NoRewards", 0, Skip::Tutorial, true, false, Reward::None, true},
    {"Tutorial_NoAllAds", 0, Skip::Tutorial, false, true, Reward::None, true},
    {"Tutorial_Reward", 0, Skip::Tutorial, true, true, Reward::Now, true},
    {"Tutorial_NoReward", 0, Skip::Tutorial, true, true, Reward::None, false},
    {"Tutorial_Late", 0, Skip::Tutorial, true, true, Reward::Late, false},
};

// The last argument supplies the test names, which GoogleTest requires to be unique within the
// suite.
INSTANTIATE_TEST_SUITE_P(Handler, Skips, ::testing::ValuesIn(skipCases), CaseName());

TEST_F(HandlerTest, TheAdBadgesShowOnlyWithBothSwitchesOn) {
    // The switches are static, so they can be set before Build and are already in place when the
    // handler is created.
    CallAds::AllAds = true;
    CallAds::rewards = false;
    Build(2);
    Run(0.1f);
    EXPECT_FALSE(Active(handler->AdsImages[0]));
    EXPECT_FALSE(Active(handler->AdsImages[1]));
}

// ---- scene faults ----

TEST_F(HandlerTest, AMissingCutsceneOrBadgeIsLoggedAndTheLevelStillReachesTheDrive) {
    Build(3);  // the fixture's level 3 folder holds no timeline
    // Shortened after Build but before the first frame, so the handler meets a list without its
    // second badge when it starts to run.
    handler->AdsImages.resize(1);
    Run(0.2f);
    EXPECT_TRUE(logs.Contains("level 3 has no intro cutscene"));
    EXPECT_TRUE(Driving(3));
}

TEST_F(HandlerTest, AShortListOfCutscenesEndsTheIntroAtOnce) {
    Build(2);
    Run(0.2f);
    EXPECT_EQ(handler->introEnds(), 0);
    // Emptied while level 2's intro is playing, so ending it has to cope with index 2 in a list of
    // size 0.
    handler->animationFolders.clear();
    handler->AnimationEndFn();
    Run(0.1f);
    EXPECT_EQ(handler->introEnds(), 1) << "a list too short for the level is no crash";
}

// ---- the route's cutscenes ----

TEST_F(HandlerTest, TheMissileCutsceneHoldsTheTruckAndGivesItBack) {
    Start(1);
    GameObject* missile = handler->animationFolders[1].get();
    gm->UI->SetActive(true);
    gm->lvl2MissileDetectSoundsFolder->SetActive(true);
    handler->Lvl2WarningSoundFolder();
    EXPECT_FALSE(Active(gm->UI));
    EXPECT_FALSE(Active(gm->lvl2MissileDetectSoundsFolder));
    EXPECT_TRUE(gm->truckHeld());
    EXPECT_FLOAT_EQ(drag(), CampaignRules::heldDrag);
    // The truck is held at once, but the camera changes later: still on at 0.4 s, off at 0.6 s,
    // with the cutscene's folder on by then.
    Run(0.4f);
    EXPECT_TRUE(Active(gm->rccCamera));
    EXPECT_FALSE(missile->activeSelf());
    Run(0.2f);
    EXPECT_FALSE(Active(gm->rccCamera));
    EXPECT_FALSE(Active(gm->mapSettings.minimapRenderFolder));
    EXPECT_TRUE(missile->activeSelf());
    // No frame runs between this call and the checks, so everything must be given back within the
    // call itself.
    handler->Lvl2MidAnimationEndDely();
    EXPECT_TRUE(Active(gm->UI));
    EXPECT_TRUE(Active(gm->rccCamera));
    EXPECT_TRUE(Active(gm->bgm));
    EXPECT_TRUE(Active(gm->mapSettings.minimapRenderFolder));
    EXPECT_FALSE(gm->truckHeld());
    EXPECT_FLOAT_EQ(drag(), CampaignRules::releasedDrag);
}

TEST_F(HandlerTest, TheEndOfTheMidRouteCutsceneSeatsTheFriendsAndLetsTheTruckGo) {
    Start(4);
    // Sets up by hand what the cutscene would have left on: its folder, the fight music and the
    // held truck. The end must undo all three.
    gm->lvl3MidAnimation->SetActive(true);
    gm->lvl3FightBgm->SetActive(true);
    gm->HoldTruck(CampaignRules::heldDrag);
    handler->Lvl3MidAnimationEndDely();
    EXPECT_FALSE(Active(gm->lvl3MidAnimation));
    EXPECT_FALSE(Active(gm->lvl3FightBgm));
    EXPECT_TRUE(Active(player->lvl3Friends));
    EXPECT_TRUE(Active(gm->rccCamera));
    EXPECT_FALSE(gm->truckHeld());
}

}  // namespace
}  // namespace fc::test
