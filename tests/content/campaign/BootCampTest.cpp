/*
 * Drives the boot camp of level 0 through its two drills, jumping hurdles and crawling under wire,
 * and checks how the intro, the soldier and the level's panels hand over to one another. The
 * fixture loads the campaign scene and takes its game manager and animations handler. Some tests
 * then enter a drill directly through BeginDrill and steer with input axes, while the intro test
 * lets the timeline reach its own signals. Results are read from positions, from the health
 * markers left and from which objects are active.
 */
#include "content/campaign/CampaignScene.h"

#include "engine/anim/Animator.h"
#include "engine/anim/PlayableDirector.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/LogCapture.h"
#include "engine/platform/MemoryPrefsStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScreenSubsystems.h"
#include "engine/ui/UiQuery.h"
#include "game/campaign/AnimationsHandler.h"
#include "game/campaign/GameManager.h"
#include "game/campaign/TpsCharacter.h"
#include "game/shell/LevelSelection.h"
#include "game/shell/Splash.h"
#include "kits/character/StarterController.h"
#include "kits/waypoints/WaypointFollower.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace fc {
namespace {

// Level 0's boot camp as the real scene builds it from its file, headless:
// the drills are set up the way the intro's signal sets them up, and the
// soldier is walked down his lane on the input axes the joystick's keys feed.
class BootCamp : public ::testing::Test {
protected:
    // A frame lasts 0.02 s, so 50 frames make a second. The constructor gives the fixed time step
    // the same length, which keeps physics steps and frames in pace.
    static constexpr float dt = 0.02f;

    // The in-memory store replaces the preferences before the scene loads, so no saved progress
    // shapes the level. The level number and device are statics and are likewise set before
    // loading. If there is no game manager after the first frame, the handler stays null, which
    // the tests assert against.
    BootCamp() {
        PlayerPrefs::UseStore(std::make_unique<MemoryPrefsStore>());
        Time::fixedDeltaTime = dt;
        Screen::SetSize(1280, 720);
        InstallScreenSubsystems(engine, nullptr);
        SceneManager::RegisterScene("Campaign", [](Scene& s) { BuildCampaignScene(s); });
        LevelSelection::LevelNo = 0;
        Splash::Device = 2;
        SceneManager::LoadScene("Campaign");
        Frames(1);
        gm = GameManager::instance;
        handler = gm ? gm->animationsHandler.get() : nullptr;
    }
    // Input, level number, device, screen size and time scale outlive the engine, so they are put
    // back here. Otherwise an axis still held at 1 or a changed time scale would carry into the
    // next test.
    ~BootCamp() override {
        InputSystem::Reset();
        LevelSelection::LevelNo = 0;
        Splash::Device = 0;
        Screen::Reset();
        Time::timeScale = 1.0f;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }
    // Rounds to the nearest frame: 0.3 s gives 15 frames even if the float division lands a hair
    // below 15.
    void Seconds(float s) { Frames(static_cast<int>(s / dt + 0.5f)); }

    // As the intro's signal starts a drill: the intro held, the lane and its
    // instruction up, whose START gives the controls.
    void BeginDrill(bool crawling) {
        ASSERT_NE(handler, nullptr);
        Seconds(0.3f);
        // With the intro held, its timeline cannot reach a signal of its own and change the drill
        // under the test.
        handler->PauseLvl1Animation();
        // Nothing of the drive in the way: a level's briefing is up only after its intro.
        for (const Ref<GameObject>& panel : gm->insPanels) {
            if (panel) panel->SetActive(false);
        }
        // The counter selects the lane and so has to be set before the controls are switched on: 0
        // brings up the jumping drill and 2 the crawling drill, each with its own START button.
        handler->counter = crawling ? 2 : 0;
        handler->ToogleTpsController(true);
        Frames(2);
        GameObject* start = GameObject::Find(crawling ? "CrawlStartButton" : "JumpStartButton");
        ASSERT_NE(start, nullptr);
        ASSERT_TRUE(UiQuery::Click(start));
        Frames(2);
        // Only from here on are the legs and the soldier set. Helpers such as RunTo use them
        // without a check, so a test calls BeginDrill first.
        legs = handler->thirdPersonController.get();
        soldier = legs ? legs->GetComponent<TpsCharacter>() : nullptr;
        ASSERT_NE(soldier, nullptr);
    }
    float Along() const { return legs->transform()->position().z - handler->jumpingStartPos->position().z; }
    float ZOf(std::string_view name) const { return GameObject::Find(name)->transform()->position().z; }
    // Counts the markers still showing. There are five at the start and a hit switches one off; an
    // empty reference counts as not showing.
    int Markers() const {
        return static_cast<int>(std::count_if(handler->healthImages.begin(), handler->healthImages.end(),
                                              [](const Ref<GameObject>& m) { return m && m->activeSelf(); }));
    }
    // Forward until `z`, jumping when a hurdle in `jumpAt` is `early` metres ahead; false after `seconds`.
    bool RunTo(float z, float seconds, const std::vector<float>& jumpAt = {}, float early = 1.8f) {
        // The axis stays at 1 when this returns, whether he arrived or ran out of time. A test
        // that wants him to stand still has to push 0 itself.
        InputSystem::PushAxis("Vertical", 1.0f);
        std::vector<float> left = jumpAt;
        // The time limit is a number of frames: 3 s allows about 150. The position is read before
        // each frame, so an arrival in the very last frame is not noticed.
        for (int f = 0; f < static_cast<int>(seconds / dt); ++f) {
            const float at = legs->transform()->position().z;
            if (at >= z) return true;
            // Only the nearest hurdle is looked at, so the list has to be in order of rising z.
            // With a hurdle at z 10 and the default 1.8 m, he jumps once he is past 8.2. The entry
            // is then removed, so that the following frames do not ask for the same jump again.
            if (!left.empty() && left.front() - at < early) {
                legs->Jump();
                left.erase(left.begin());
            }
            Frames(1);
        }
        return false;
    }

    LogCapture logs;
    Engine engine;
    // The manager and the handler are filled in by the constructor, the other two by BeginDrill.
    GameManager* gm = nullptr;
    AnimationsHandler* handler = nullptr;
    StarterController* legs = nullptr;
    TpsCharacter* soldier = nullptr;
};

TEST_F(BootCamp, TheLevelBuildsBothLanesTheirVolumesAndAMarchingPlatoonFromItsFile) {
    ASSERT_NE(handler, nullptr);
    // Each of these has to exist and to be switched off, since the intro plays first and the
    // drills' objects appear only when its signal comes. The list holds pointers, so the
    // references themselves are not copied.
    for (const Ref<GameObject>* part : {&handler->triggerJumping, &handler->triggerCrawling, &handler->traningProbs,
                                        &handler->tpsCharacterMain, &handler->redPanel, &handler->stayInLinePanel,
                                        &handler->jumpOverObstacleInstruction, &handler->crawlingInstruction,
                                        &handler->tutorialSkipButton, &handler->respawnParticles}) {
        ASSERT_TRUE(*part);
        EXPECT_FALSE((*part)->activeSelf()) << (*part)->name() << " waits for the drills";
    }
    ASSERT_TRUE(handler->thirdPersonController);
    ASSERT_TRUE(handler->jumpingStartPos && handler->crawlingStartPos);
    EXPECT_EQ(handler->triggerJumping->transform()->Find("JumpingFinish")->gameObject()->tag(), "Finish");
    EXPECT_EQ(handler->triggerCrawling->transform()->Find("CrawlingFinish")->gameObject()->tag(), "Finish");
    int respawns = 0;
    for (const Ref<GameObject>& group : {handler->triggerJumping, handler->triggerCrawling}) {
        for (int i = 0; i < group->transform()->childCount(); ++i) {
            // Only direct children of the lane groups are counted. Two volumes for each of the two
            // lanes make the four expected.
            respawns += group->transform()->GetChild(i)->gameObject()->CompareTag("RespawnOnTrack");
        }
    }
    EXPECT_EQ(respawns, 4) << "both sides of both lanes";
    EXPECT_EQ(GameObject::Find("Hurdle0")->tag(), "Obstacle");
    EXPECT_GE(handler->Lvl1ArmyCandidates.size(), 12u);
    EXPECT_EQ(handler->healthImages.size(), 5u);
    handler->ToogleArmyCandidates(true);
    const Vector3 was = handler->Lvl1ArmyCandidates[0]->transform()->position();
    Seconds(2.0f);
    // Straight-line distance from the starting point: 1.5 m in 2 s asks for a mean of more than
    // 0.75 m/s, so marching on the spot would fail.
    EXPECT_GT(Vector3::Distance(handler->Lvl1ArmyCandidates[0]->transform()->position(), was), 1.5f);
    EXPECT_TRUE(handler->Lvl1ArmyCandidates[0]->GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0).IsName("March"));
}

TEST_F(BootCamp, AJumpClearsAHurdleAndRunningIntoTheNextCostsAMarker) {
    BeginDrill(false);
    const float first = ZOf("Hurdle0"), second = ZOf("Hurdle1");
    // Two metres past the hurdle means he has landed beyond it, not merely reached it.
    ASSERT_TRUE(RunTo(first + 2.0f, 4.0f, {first})) << "over the first hurdle, at " << legs->transform()->position().z;
    EXPECT_EQ(Markers(), 5);
    // No hurdle is passed to RunTo, so he never jumps and the expected result is the time limit.
    // He keeps pushing for the full 3 s, which is what makes the marker count below a test of
    // repeated contact.
    EXPECT_FALSE(RunTo(second + 1.0f, 3.0f)) << "no jump: the second hurdle stops him";
    EXPECT_LT(legs->transform()->position().z, second);
    EXPECT_EQ(Markers(), 4) << "one hit, however long he pushes against it";
    EXPECT_FALSE(gm->levelDecided());
}

// The flag is both the input and the expected outcome: it decides whether the prone button is
// clicked, and only the prone soldier should get through.
struct WireCase {
    const char* name;
    bool prone;
};

// The fixture is already a gtest test, so only the parameter interface is added. TestWithParam
// would bring in a second Test base.
class WireTable : public BootCamp, public ::testing::WithParamInterface<WireCase> {};

TEST_P(WireTable, TheProneSoldierCrawlsUnderTheWireAndTheStandingOneIsStopped) {
    BeginDrill(true);
    if (GetParam().prone) {
        ASSERT_TRUE(UiQuery::Click(GameObject::Find("ProneButton")));
        // Half a second for the change of posture, so that the collider count is read after it has
        // taken effect.
        Seconds(0.5f);
        ASSERT_EQ(handler->colliderCount, 1);
    }
    const float firstFrame = ZOf("WireFrame0"), lastOfSpan = ZOf("WireFrame4");
    // 23 m at 1.5 m/s takes about 15.3 s, so the limit of 20 s leaves more than 4 s to spare. A
    // faster or slower crawl has to be weighed against this limit.
    const bool through = RunTo(lastOfSpan + 1.0f, 20.0f);  // 23 m at the crawl's 1.5 m/s
    EXPECT_EQ(through, GetParam().prone) << "at " << legs->transform()->position().z;
    if (!GetParam().prone) {
        // The standing soldier is stopped in front of the first frame, not somewhere under the
        // span.
        EXPECT_LT(legs->transform()->position().z, firstFrame);
    }
    EXPECT_EQ(Markers(), 5) << "the wire costs no marker";
    EXPECT_FALSE(soldier->respawnRing->activeSelf()) << "he kept to his lane";
}

INSTANTIATE_TEST_SUITE_P(Crawl, WireTable, ::testing::Values(WireCase{"prone", true}, WireCase{"standing", false}),
                         test::CaseName());

TEST_F(BootCamp, SteppingOffTheLanePutsHimBackAtItsStart) {
    BeginDrill(false);
    // Stops 3 m short of the first hurdle, so that leaving the lane is the only thing that can
    // happen to him.
    ASSERT_TRUE(RunTo(ZOf("Hurdle0") - 3.0f, 3.0f));
    // RunTo left the forward axis pushed; without this he would move diagonally and on towards the
    // hurdle.
    InputSystem::PushAxis("Vertical", 0.0f);
    InputSystem::PushAxis("Horizontal", 1.0f);
    Seconds(0.6f);
    InputSystem::PushAxis("Horizontal", 0.0f);
    // The return comes in stages: the ring shows as soon as he has stepped off, a second later he
    // stands at the start of the lane, and after one more second the drill's canvas is enabled
    // again.
    EXPECT_TRUE(soldier->respawnRing->activeSelf());
    Seconds(1.0f);
    EXPECT_LT(Vector3::Distance(legs->transform()->position(), handler->jumpingStartPos->position()), 0.3f);
    Seconds(1.0f);
    EXPECT_TRUE(gm->tpsCharacterThings.tpsCanvas->enabled());
}

// The intro's own signals: a skip lands just before the jumping drill's, the
// jumping drill's finish plays the intro on to the crawling drill's, the
// crawling drill's finish starts the drive.
TEST_F(BootCamp, TheIntroHandsEachDrillOverAtItsSignalAndTheSecondFinishStartsTheDrive) {
    ASSERT_NE(handler, nullptr);
    PlayableDirector* intro = handler->lvl1AnimationFolder.get();
    ASSERT_NE(intro, nullptr);
    Seconds(1.0f);
    EXPECT_EQ(intro->state(), PlayState::Playing);
    EXPECT_TRUE(handler->Lvl1ArmyCandidates[0]->GetComponent<WaypointFollower>()->enabled()) << "marching from the start";
    handler->AnimationSkipOrFastFarWordFn(true);  // the ads are off: the skip acts at once
    Seconds(0.3f);
    EXPECT_EQ(handler->counter, 1);
    EXPECT_EQ(intro->state(), PlayState::Paused);
    // The tolerance is one frame of 0.02 s, so the intro has to stop right at the signal and not
    // drift on while the drill is up.
    EXPECT_NEAR(intro->time(), 70.06, 0.02);
    EXPECT_TRUE(handler->tpsCharacterMain->activeSelf());
    EXPECT_TRUE(handler->jumpOverObstacleInstruction->activeSelf());
    EXPECT_TRUE(handler->tutorialSkipButton->activeSelf());
    EXPECT_FALSE(handler->Lvl1ArmyCandidates[0]->GetComponent<WaypointFollower>()->enabled()) << "halted for the drills";

    // This test does not go through BeginDrill, so the fixture's members of the same names are
    // still null and these locals take their place.
    auto* legs = handler->thirdPersonController.get();
    auto* soldier = legs->GetComponent<TpsCharacter>();
    GameObject* jumpingFinish = handler->triggerJumping->transform()->Find("JumpingFinish")->gameObject();
    // The finish is reported to the soldier directly with the volume's own collider, which saves
    // running the whole lane.
    soldier->OnTriggerEnter(*jumpingFinish->GetComponent<BoxCollider>());
    Seconds(2.0f);
    EXPECT_EQ(handler->counter, 2);
    EXPECT_EQ(intro->state(), PlayState::Paused);
    // One second further than at the first drill: of the 2 s just run, the intro played from 70.06
    // to 71.06 and then paused again at its next signal.
    EXPECT_NEAR(intro->time(), 71.06, 0.02);
    EXPECT_TRUE(handler->crawlingInstruction->activeSelf());
    EXPECT_TRUE(handler->triggerCrawling->activeSelf());
    EXPECT_FALSE(handler->triggerJumping->activeSelf());
    EXPECT_LT(Vector3::Distance(legs->transform()->position(), handler->crawlingStartPos->position()), 0.2f);

    GameObject* crawlingFinish = handler->triggerCrawling->transform()->Find("CrawlingFinish")->gameObject();
    soldier->OnTriggerEnter(*crawlingFinish->GetComponent<BoxCollider>());
    Seconds(2.5f);
    // Counting the ends of the intro, instead of testing a flag, would also show a finish that
    // ended it twice.
    EXPECT_EQ(handler->introEnds(), 1);
    EXPECT_TRUE(gm->insPanels[0]->activeSelf());
    EXPECT_FALSE(gm->tpsCharacterThings.tpsCanvas->enabled()) << "no drill HUD over the drive";
    EXPECT_FALSE(handler->crawlingInstruction->activeSelf());
    EXPECT_FALSE(handler->tpsCharacterMain->activeSelf());
}

// Switched off and on again, the drill's objects take up where they were.
TEST_F(BootCamp, TheDrillObjectsWorkAfterBeingClosedAndOpenedAgain) {
    BeginDrill(false);
    GameObject* hurdle = GameObject::Find("Hurdle0");
    // The hit is delivered by a direct call, so the marker count depends on the hit routine alone
    // and not on a collision.
    soldier->ObstacleHit(*hurdle);
    ASSERT_EQ(Markers(), 4);
    soldier->gameObject()->SetActive(false);  // mid-hit: its routine ends with it
    Frames(2);
    soldier->gameObject()->SetActive(true);
    Seconds(0.1f);
    soldier->ObstacleHit(*hurdle);
    EXPECT_EQ(Markers(), 3) << "a hit cut short does not block the next";

    GameObject* controls = handler->tpsCharacterMain.get();
    controls->SetActive(false);
    // He is moved to the other lane while the controls are off, so the camera is left far behind.
    // A single frame after they return it has to be level with him again, to within half a metre
    // sideways.
    legs->Warp(handler->crawlingStartPos->position(), handler->crawlingStartPos->rotation());
    controls->SetActive(true);
    Frames(1);
    Transform* camera = GameObject::Find("DrillCamera")->transform();
    EXPECT_LT(std::fabs(camera->position().x - legs->transform()->position().x), 0.5f) << "the camera is behind him again";

    handler->ToogleArmyCandidates(true);
    GameObject* platoon = GameObject::Find("Candidates");
    platoon->SetActive(false);
    Frames(2);
    platoon->SetActive(true);
    // The starting point is taken after the platoon is shown again, so only marching done since
    // then counts towards the 0.8 m.
    const Vector3 was = handler->Lvl1ArmyCandidates[3]->transform()->position();
    Seconds(1.0f);
    EXPECT_GT(Vector3::Distance(handler->Lvl1ArmyCandidates[3]->transform()->position(), was), 0.8f) << "marching on";

    GameObject* instruction = handler->crawlingInstruction.get();
    handler->ToogleTpsController(true);  // counter 1: the crawling lane
    EXPECT_TRUE(instruction->activeSelf());
    ASSERT_TRUE(UiQuery::Click(GameObject::Find("CrawlStartButton")));
    // No frame runs after the click: START hides the instruction and enables the drill's canvas
    // within the click itself.
    EXPECT_FALSE(instruction->activeSelf());
    EXPECT_TRUE(gm->tpsCharacterThings.tpsCanvas->enabled());
}

}  // namespace
}  // namespace fc
