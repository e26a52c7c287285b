#include "engine/anim/Animator.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ActivationBatch.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/input/InputSubsystem.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/LogCapture.h"
#include "engine/platform/MemoryPrefsStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Random.h"
#include "engine/ui/Slider.h"
#include "game/common/SaveKeys.h"
#include "game/tugofwar/TeamGrunts.h"
#include "game/tugofwar/TugOfWarController.h"
#include "game/tugofwar/TugOfWarReferee.h"
#include "kits/character/SoldierController.h"
#include "kits/character/SoldierModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace fc::test {
namespace {

using P = SoldierParameters;

// A contest of two soldiers a side between finish points 5 m apart, its
// slider, the referee with its panels, and frames of 1/64 s.
class TugOfWarTest : public ::testing::Test {
protected:
    static constexpr float dt = 1.0f / 64.0f;

    TugOfWarTest() {
        InputSystem::Reset();
        PlayerPrefs::UseStore(std::make_unique<MemoryPrefsStore>());
        Random::InitState(5);
        engine.GetOrAddSubsystem<InputSubsystem>();
    }
    ~TugOfWarTest() override {
        InputSystem::Reset();
        PlayerPrefs::UseStore(std::make_unique<MemoryPrefsStore>());
    }

    void Build(float interval = 1.0f) {
        ActivationBatch batch;
        Scene& scene = SceneManager::GetActiveScene();
        GameObject* root = GameObject::Create("TugOfWar");
        contest = root->AddComponent<TugOfWarController>();
        contest->aiPullInterval = interval;
        GameObject* ai = GameObject::Create("AiFinishPoint");
        ai->transform()->SetPosition({-2.5f, 1.0f, 0.0f});
        GameObject* player = GameObject::Create("PlayerFinishPoint");
        player->transform()->SetPosition({2.5f, 1.0f, 0.0f});
        contest->aiFinishPoint = ai->transform();
        contest->playerFinishPoint = player->transform();
        contest->rope = GameObject::Create("Rope")->transform();
        slider = GameObject::Create("PullSlider")->AddComponent<Slider>();
        slider->SetValueWithoutNotify(0.0f);
        contest->playerPullSlider = slider;
        for (int i = 0; i < 2; ++i) {
            contest->playerAnimators.emplace_back(MakeSoldier(scene, {}, nullptr, "Ours")->GetComponent<Animator>());
            contest->aiAnimators.emplace_back(MakeSoldier(scene, {}, nullptr, "Theirs")->GetComponent<Animator>());
        }
        referee = root->AddComponent<TugOfWarReferee>();
        referee->contest = contest;
        referee->victoryPanel = GameObject::Create("VictoryPanel");
        referee->defeatPanel = GameObject::Create("DefeatPanel");
        referee->pullHud = GameObject::Create("PullHud");
    }

    void Run(float seconds) {
        const int frames = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < frames; ++i) engine.Frame(dt);
    }
    // A finger on the field (off the slider: the slider keeps the value the test set).
    void Press() { InputSystem::InjectTouch(3, TouchPhase::Began, 5.0f, 5.0f); }
    void Release() { InputSystem::InjectTouch(3, TouchPhase::Ended, 5.0f, 5.0f); }
    static bool Pulling(const std::vector<Ref<Animator>>& team) {
        bool all = true;
        for (const Ref<Animator>& a : team) all = all && a->GetBool(P::IsPulling);
        return all;
    }
    static bool Resting(const std::vector<Ref<Animator>>& team) {
        bool none = true;
        for (const Ref<Animator>& a : team) none = none && !a->GetBool(P::IsPulling);
        return none;
    }

    LogCapture logs;
    Engine engine;
    TugOfWarController* contest = nullptr;
    TugOfWarReferee* referee = nullptr;
    Slider* slider = nullptr;
};

// Left alone, the computer pulls 0.2 to 0.5 a second: from the middle the
// rope reaches its end within 2 to 5 s, whatever the rolls, and stays there.
TEST_F(TugOfWarTest, WithNoInputTheComputerWinsTheRopeInTwoToFiveSeconds) {
    for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        Random::InitState(seed);
        Build();
        referee->SetEnabled(false);  // the contest alone: nobody stops it
        float reached = -1.0f;
        for (int frame = 1; frame <= static_cast<int>(7.0f / dt); ++frame) {
            engine.Frame(dt);
            EXPECT_GE(contest->aiPullForce, contest->aiPullStrengthMin);
            EXPECT_LE(contest->aiPullForce, contest->aiPullStrengthMax);
            if (reached < 0.0f && contest->ropePosition <= -1.0f) reached = frame * dt;
        }
        EXPECT_GE(reached, 2.0f);
        EXPECT_LE(reached, 5.0f + dt);
        EXPECT_EQ(contest->ropePosition, -1.0f);
        EXPECT_NEAR(contest->rope->position().x, -2.5f, 1e-4f);
        contest->gameObject()->SetActive(false);
    }
}

// Holding the slider at 1: the next re-roll drops the computer to its token
// 0.1, and from then on the rope comes the player's way at 0.9 a second.
TEST_F(TugOfWarTest, HoldingTheSliderAtOneBringsTheRopeAtPointNinePerSecond) {
    Build();
    Press();
    slider->SetValue(1.0f);
    Run(0.5f);
    EXPECT_GE(contest->aiPullForce, 0.2f);  // rolled at the start, before the pull
    EXPECT_FLOAT_EQ(contest->lastPlayerInput, 1.0f);
    Run(0.55f);  // past the re-roll at 1 s
    EXPECT_FLOAT_EQ(contest->aiPullForce, TugOfWarController::tokenPull);
    contest->ropePosition = -0.5f;  // room to move: the first second already gained ground
    const float before = contest->ropePosition;
    Run(0.5f);
    EXPECT_NEAR(contest->ropePosition - before, 0.45f, 1e-3f);
    EXPECT_NEAR(contest->rope->position().x, contest->ropeFraction() * 5.0f - 2.5f, 1e-4f);
}

// Let go, the slider springs back at 3 a second and stops at 0.
TEST_F(TugOfWarTest, ReleasedTheSliderFallsBackAtThreePerSecond) {
    Build();
    Press();
    slider->SetValue(1.0f);
    Run(0.25f);
    Release();
    engine.Frame(dt);  // the finger's Ended frame: still on the screen
    Run(0.25f);
    EXPECT_NEAR(slider->value(), 1.0f - 3.0f * 0.25f, 1e-4f);
    EXPECT_NEAR(contest->lastPlayerInput, slider->value(), 1e-6f);
    Run(0.2f);
    EXPECT_EQ(slider->value(), 0.0f);
    EXPECT_EQ(contest->lastPlayerInput, 0.0f);
}

// The teams haul while their pull counts: the player's above 0.05, the
// computer's always (its least is the token 0.1).
TEST_F(TugOfWarTest, EachTeamHaulsWhileItsPullCounts) {
    Build();
    Press();
    struct Case {
        float slider;
        bool playerPulls;
    };
    for (const Case c : {Case{0.04f, false}, Case{0.3f, true}, Case{1.0f, true}, Case{0.05f, false}}) {
        SCOPED_TRACE(c.slider);
        slider->SetValue(c.slider);
        Run(1.1f);  // a re-roll in between
        EXPECT_EQ(Pulling(contest->playerAnimators), c.playerPulls);
        EXPECT_EQ(Resting(contest->playerAnimators), !c.playerPulls);
        EXPECT_GE(contest->aiPullForce, TugOfWarController::tokenPull);
        EXPECT_TRUE(Pulling(contest->aiAnimators));
    }
    // The pulls reach the bodies: the animators play the haul.
    Run(0.5f);
    const int pull = Animator::StringToHash(SoldierStates::Pull);
    EXPECT_EQ(contest->aiAnimators[0]->GetCurrentAnimatorStateInfo(0).shortNameHash, pull);
    EXPECT_NE(contest->playerAnimators[0]->GetCurrentAnimatorStateInfo(0).shortNameHash, pull);
}

// The referee judges the moment the rope reaches an end, stops the contest
// (the teams let go), pays nothing; a rematch starts again from the middle.
TEST_F(TugOfWarTest, TheRefereeCallsEachEndAndARematchStartsOver) {
    PlayerPrefs::SetInt(SaveKeys::TotalCash, 1234);
    struct Case {
        float slider;
        TugOfWarReferee::Result result;
        const char* panel;
    };
    Build();
    Run(dt);
    EXPECT_FALSE(referee->victoryPanel->activeSelf());
    EXPECT_FALSE(referee->defeatPanel->activeSelf());
    EXPECT_TRUE(referee->pullHud->activeSelf());
    for (const Case c : {Case{1.0f, TugOfWarReferee::Result::Victory, "VictoryPanel"},
                         Case{0.0f, TugOfWarReferee::Result::Defeat, "DefeatPanel"},
                         Case{1.0f, TugOfWarReferee::Result::Victory, "VictoryPanel"}}) {
        SCOPED_TRACE(c.panel);
        Press();
        slider->SetValue(c.slider);
        float t = 0.0f;
        while (referee->result() == TugOfWarReferee::Result::None && t < 10.0f) {
            engine.Frame(dt);
            t += dt;
        }
        Release();
        EXPECT_EQ(referee->result(), c.result);
        EXPECT_EQ(std::fabs(contest->ropePosition), 1.0f);
        EXPECT_FALSE(contest->enabled());
        EXPECT_TRUE(Resting(contest->playerAnimators));
        EXPECT_TRUE(Resting(contest->aiAnimators));
        EXPECT_EQ(referee->victoryPanel->activeSelf(), c.result == TugOfWarReferee::Result::Victory);
        EXPECT_EQ(referee->defeatPanel->activeSelf(), c.result == TugOfWarReferee::Result::Defeat);
        EXPECT_FALSE(referee->pullHud->activeSelf());
        const float end = contest->ropePosition;
        Run(1.0f);  // stopped: the rope stays at its end
        EXPECT_EQ(contest->ropePosition, end);
        EXPECT_EQ(PlayerPrefs::GetInt(SaveKeys::TotalCash), 1234);

        referee->RematchFn();
        EXPECT_EQ(contest->ropePosition, 0.0f);
        EXPECT_EQ(slider->value(), 0.0f);
        EXPECT_TRUE(contest->enabled());
        EXPECT_GE(contest->aiPullForce, contest->aiPullStrengthMin);  // rolled again at once
        EXPECT_FALSE(referee->victoryPanel->activeSelf());
        EXPECT_FALSE(referee->defeatPanel->activeSelf());
        EXPECT_TRUE(referee->pullHud->activeSelf());
        Run(2.0f * dt);
    }
}

// A stopped contest rolls nothing; started again it rolls at once and then
// every second, as on its first start.
TEST_F(TugOfWarTest, DisabledAndEnabledAgainItRollsAgain) {
    Build();
    referee->SetEnabled(false);
    Run(0.5f);
    contest->SetEnabled(false);
    contest->aiPullForce = 7.0f;  // a roll would overwrite this
    Run(3.0f);
    EXPECT_EQ(contest->aiPullForce, 7.0f);
    EXPECT_TRUE(Resting(contest->aiAnimators));
    contest->SetEnabled(true);
    EXPECT_LE(contest->aiPullForce, contest->aiPullStrengthMax);
    contest->aiPullForce = 7.0f;
    Run(1.0f - dt);
    EXPECT_EQ(contest->aiPullForce, 7.0f);
    Run(dt);
    EXPECT_LE(contest->aiPullForce, contest->aiPullStrengthMax);
}

// An interval of 0 (or less) would re-roll without end: it is logged and
// taken as one second.
TEST_F(TugOfWarTest, AnIntervalNotAboveZeroFallsBackToOneSecond) {
    for (float interval : {0.0f, -2.0f}) {
        SCOPED_TRACE(interval);
        Build(interval);
        referee->SetEnabled(false);
        EXPECT_EQ(contest->aiPullInterval, 1.0f);
        int rolls = 0;
        float last = contest->aiPullForce;
        for (int i = 0; i < static_cast<int>(3.5f / dt); ++i) {
            engine.Frame(dt);
            if (contest->aiPullForce != last) ++rolls;
            last = contest->aiPullForce;
        }
        EXPECT_EQ(rolls, 3);
        contest->gameObject()->SetActive(false);
    }
    EXPECT_EQ(logs.Count(LogLevel::Warning, "aiPullInterval"), 2u);
}

// Grunts come only while the team hauls: the first one right as it starts,
// then one every 0.6 to 1.3 s.
TEST_F(TugOfWarTest, ATeamGruntsOnlyWhileItHauls) {
    Build();
    GameObject* voiceObject = GameObject::Create("PlayerTeamVoice");
    auto* voice = voiceObject->AddComponent<AudioSource>();
    voice->playOnAwake = false;
    auto* grunts = voiceObject->AddComponent<TeamGrunts>();
    grunts->contest = contest;
    grunts->playerTeam = true;
    grunts->voice = voice;
    grunts->clip = AudioLibrary::Get("grunt");
    Run(2.0f);
    EXPECT_EQ(grunts->gruntCount(), 0);
    Press();
    slider->SetValue(0.8f);
    Run(0.25f);
    EXPECT_EQ(grunts->gruntCount(), 1);
    Run(5.0f);
    EXPECT_GE(grunts->gruntCount(), 1 + 3);
    EXPECT_LE(grunts->gruntCount(), 1 + 9);
    slider->SetValue(0.0f);
    Run(0.1f);
    const int atRest = grunts->gruntCount();
    Run(3.0f);
    EXPECT_EQ(grunts->gruntCount(), atRest);
}

}  // namespace
}  // namespace fc::test
