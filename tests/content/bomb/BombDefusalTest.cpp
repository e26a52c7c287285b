#include "content/bomb/BombRig.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/AllocationStats.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/LogCapture.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/ScreenSubsystems.h"
#include "engine/ui/Text.h"
#include "game/bomb/BombTimer.h"
#include "game/bomb/WireCutter.h"

#include <gtest/gtest.h>

#include <string>

namespace fc::test {
namespace {

constexpr float dt = 1.0f / 64.0f;

// The bomb as a level hosts it, with a stand-in level that counts its
// results and can be paused, on the screen's subsystems (null renderer).
class BombDefusalTest : public ::testing::Test {
protected:
    BombDefusalTest() {
        Screen::SetSize(1280, 720);
        InputSystem::Reset();
        InstallScreenSubsystems(engine, nullptr);
        bankOriginal = GameObject::Create("BankOriginal");
        bankExplode = GameObject::Create("BankExplode");
        bankExplode->SetActive(false);
        friends = GameObject::Create("Friends");
        ending = GameObject::Create("Ending");
        ending->SetActive(false);
        adButton = GameObject::Create("ShowCodeWithAdBton");
        adButton->SetActive(false);
        Build();
    }
    void Build() {
        BombWiring w;
        w.bombParent = bankOriginal;
        w.position = {0.0f, 0.8f, 0.0f};
        w.code = "7220";
        w.bankOriginal = bankOriginal;
        w.bankExplode = bankExplode;
        w.friends = friends;
        w.endingFolder = ending;
        w.level.completeFn = [this] { ++completes; };
        w.level.failFn = [this] { ++fails; };
        w.level.isPaused = [this] { return paused; };
        w.level.showCodeWithAdBton = adButton;
        rig = BuildBombRig(SceneManager::GetActiveScene(), w);
        Run(dt);
    }
    // The bomb gone, the bank and its people back, and a new bomb.
    void Rebuild() {
        for (GameObject* go : {rig.root, rig.defuseScene, rig.bomb}) GameObject::Destroy(go);
        Run(dt);
        bankOriginal->SetActive(true);
        bankExplode->SetActive(false);
        friends->SetActive(true);
        completes = 0;
        fails = 0;
        Build();
    }
    ~BombDefusalTest() override {
        InputSystem::Reset();
        Screen::Reset();
    }

    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / dt + 0.5f); ++i) engine.Frame(dt);
    }
    BombTimer* timer() const { return rig.timer; }
    WireCutter* cutter() const { return rig.cutter; }
    std::string Shown() const { return timer()->timerText->text(); }
    std::string Typed() const { return timer()->dialNumberText->text(); }
    static bool Active(const Ref<GameObject>& go) { return go && go->activeInHierarchy(); }
    void Type(const std::string& digits) {
        for (char d : digits) timer()->UpdateDialNumbers(d - '0');
    }
    // The right code, and the view carried to the wires.
    void OpenWires() {
        Type("7220");
        timer()->SubmitBton();
        Run(1.1f);
        ASSERT_TRUE(cutter()->enabled());
    }
    Vector2 OnScreen(const Vector3& world, float dx = 0.0f, float dy = 0.0f) const {
        const Vector3 p = rig.camera->WorldToScreenPoint(world);
        return {p.x + dx, p.y + dy};
    }
    // A finger from `from` to `to` and up, read over the following frames.
    void Swipe(Vector2 from, Vector2 to) {
        InputSystem::InjectTouchDrag(from.x, from.y, to.x, to.y, 0.1f);
        Run(0.2f);
    }
    int Sounding() const {
        return (Active(timer()->bombTickingSound) ? 1 : 0) + (Active(timer()->bombReadyToBlastSound) ? 1 : 0);
    }

    LogCapture logs;
    Engine engine;
    GameObject* bankOriginal = nullptr;
    GameObject* bankExplode = nullptr;
    GameObject* friends = nullptr;
    GameObject* ending = nullptr;
    GameObject* adButton = nullptr;
    BombRig rig;
    int completes = 0;
    int fails = 0;
    bool paused = false;
};

TEST(BombTimerText, MinutesSecondsAndHundredths) {
    const struct {
        float seconds;
        const char* shown;
    } cases[] = {{30.0f, "00:30:00"}, {4.5f, "00:04:50"}, {61.25f, "01:01:25"}, {0.004f, "00:00:00"},
                 {0.0f, "00:00:00"},  {-1.0f, "00:00:00"}, {600.5f, "10:00:50"}};
    for (const auto& c : cases) EXPECT_EQ(BombTimer::FormatTime(c.seconds), c.shown) << c.seconds;
}

TEST_F(BombDefusalTest, StartsCountingWithTheAdButtonOffered) {
    EXPECT_TRUE(adButton->activeSelf());
    EXPECT_EQ(Shown(), "00:29:98");
    EXPECT_TRUE(Active(timer()->dialPad));
    EXPECT_FALSE(cutter()->enabled());
    EXPECT_TRUE(Active(timer()->bombTickingSound));
}

// The ticking from 5 s up; below 5 s the fast beeps as well.
TEST_F(BombDefusalTest, TheLastSecondsBeepOverTheTicking) {
    timer()->bombTickingSound->SetActive(false);
    timer()->countdownTime = 5.0f + dt;
    Run(dt);
    EXPECT_EQ(timer()->countdownTime, 5.0f);
    EXPECT_TRUE(Active(timer()->bombTickingSound));
    EXPECT_FALSE(Active(timer()->bombReadyToBlastSound));
    timer()->countdownTime = 4.99f + dt;
    Run(dt);
    EXPECT_TRUE(Active(timer()->bombReadyToBlastSound));
    EXPECT_TRUE(Active(timer()->bombTickingSound));
}

// The dial pad: a fifth digit clicks but is not taken; three digits are
// kept with the hint; the code opens the wires; other four digits blow it.
TEST_F(BombDefusalTest, TheDialPadTakesFourDigits) {
    AudioSource* pad = timer()->audioSource.get();
    Type("1234");
    pad->Stop();
    timer()->UpdateDialNumbers(5);
    EXPECT_EQ(Typed(), "1234");
    EXPECT_TRUE(pad->isPlaying());
    EXPECT_EQ(pad->clip, timer()->buttonClickSound);
    timer()->ClearBton();
    EXPECT_EQ(Typed(), "");

    Type("722");
    timer()->SubmitBton();
    EXPECT_TRUE(Active(timer()->EnterFullCodePanel));
    EXPECT_EQ(Typed(), "722");
    Run(BombTimer::fullCodeHintSeconds + dt);
    EXPECT_FALSE(Active(timer()->EnterFullCodePanel));
    EXPECT_FALSE(timer()->exploded());
    Type("0");
    timer()->SubmitBton();
    EXPECT_FALSE(Active(timer()->dialPad));
    EXPECT_TRUE(timer()->wireCutCamera->GetBool("Move"));
    EXPECT_FALSE(adButton->activeSelf());
    EXPECT_FALSE(cutter()->enabled());
    Run(1.0f + dt);
    EXPECT_TRUE(cutter()->enabled());
    EXPECT_TRUE(Active(timer()->wireCutter));
    EXPECT_TRUE(Active(timer()->cutWirePanel));
    Run(3.0f);
    EXPECT_FALSE(Active(timer()->cutWirePanel));
    EXPECT_FALSE(timer()->exploded());
    EXPECT_EQ(fails, 0);
}

TEST_F(BombDefusalTest, AnyOtherFourDigitsBlowTheBankUp) {
    for (const char* code : {"7221", "0000", "2207"}) {
        SCOPED_TRACE(code);
        Rebuild();
        Type(code);
        timer()->SubmitBton();
        EXPECT_TRUE(timer()->exploded());
        EXPECT_TRUE(bankExplode->activeSelf());
        EXPECT_FALSE(bankOriginal->activeSelf());
        EXPECT_FALSE(friends->activeSelf());
        EXPECT_FALSE(Active(timer()->dialPad));
        EXPECT_TRUE(Active(timer()->explosionFolder));
        EXPECT_FALSE(timer()->wireCutCamera->gameObject()->activeSelf());
        EXPECT_EQ(Sounding(), 0);
        // The key's sound was played before the blast switched the pad off (no
        // refused play), and the blast itself is heard.
        EXPECT_EQ(logs.Count(LogLevel::Warning), 0u);
        bool blastHeard = false;
        for (AudioSource* s : GameObject::FindObjectsOfType<AudioSource>())
            blastHeard = blastHeard || (s->clip == timer()->bombBlastSound && s->isPlaying());
        EXPECT_TRUE(blastHeard);
        Run(BombTimer::failDelay - 0.1f);
        EXPECT_EQ(fails, 0);
        Run(0.2f);
        EXPECT_EQ(fails, 1);
    }
}

// At 0 the bank goes; the level fails once, 3 s later.
TEST_F(BombDefusalTest, AtZeroItBlowsAndTheLevelFailsThreeSecondsLater) {
    timer()->countdownTime = 0.5f;
    Run(0.5f);
    EXPECT_TRUE(timer()->exploded());
    EXPECT_EQ(Shown(), "00:00:00");
    EXPECT_FALSE(cutter()->canDrag);
    Run(2.9f);
    EXPECT_EQ(fails, 0);
    Run(0.2f);
    EXPECT_EQ(fails, 1);
    Run(30.0f);
    EXPECT_EQ(fails, 1);
}

// A blast ends the bomb: the countdown does not run on over the ruins, no
// ticking comes back, and there is no second failure when it would reach 0.
TEST_F(BombDefusalTest, AfterAWrongCodeOrWireTheCountdownNeverBlowsAgain) {
    struct Case {
        const char* what;
        bool wire;
        float failsAt;
    };
    for (const Case c : {Case{"wrong code", false, BombTimer::failDelay}, Case{"wrong wire", true, WireCutter::wrongWireFailDelay}}) {
        SCOPED_TRACE(c.what);
        Rebuild();
        if (c.wire) {
            OpenWires();
            Swipe(OnScreen(rig.wrongWire->position(), -60.0f), OnScreen(rig.wrongWire->position(), 60.0f));
        } else {
            Type("1111");
            timer()->SubmitBton();
        }
        ASSERT_TRUE(timer()->exploded());
        const std::string frozen = Shown();
        Run(c.failsAt - 0.25f);
        EXPECT_EQ(fails, 0);
        Run(0.3f);
        EXPECT_EQ(fails, 1);
        Run(40.0f);  // past the moment the countdown would have reached 0
        EXPECT_EQ(fails, 1);
        EXPECT_EQ(Sounding(), 0);
        EXPECT_EQ(Shown(), frozen);
        EXPECT_FALSE(timer()->isCounting);
    }
}

// The swipes of the wire phase.
TEST_F(BombDefusalTest, ASwipeAcrossTheRedWireDefusesTheBomb) {
    OpenWires();
    const Vector3 red = rig.redWire->position();
    const Vector2 from = OnScreen(red, -50.0f);
    const Vector2 to = OnScreen(red, 50.0f);
    InputSystem::InjectTouchDrag(from.x, from.y, to.x, to.y, 0.1f);
    for (int i = 0; i < 30 && cutter()->canDrag; ++i) engine.Frame(dt);  // up to the frame the finger lifts
    EXPECT_FALSE(cutter()->canDrag);
    EXPECT_FALSE(timer()->isCounting);
    EXPECT_TRUE(cutter()->cutAnimation->enabled());
    EXPECT_TRUE(timer()->wireCutter->GetComponent<Animator>()->GetBool("Cut"));
    Run(1.0f - 2 * dt);
    EXPECT_NE(Shown(), "Defused");
    Run(2 * dt);
    EXPECT_EQ(Shown(), "Defused");
    EXPECT_EQ(timer()->timerText->fontSize(), WireCutter::defusedFontSize);
    EXPECT_EQ(Sounding(), 0);
    EXPECT_EQ(completes, 0);
    Run(1.0f - dt);
    EXPECT_EQ(completes, 0);
    Run(dt);
    EXPECT_EQ(completes, 1);
    EXPECT_TRUE(ending->activeSelf());
    EXPECT_FALSE(rig.defuseScene->activeSelf());
    Run(40.0f);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(fails, 0);
    EXPECT_FALSE(timer()->exploded());
    EXPECT_EQ(logs.Count(LogLevel::Info, "Ray hit: RedWire | Tag: RedWire"), 1u);
}

TEST_F(BombDefusalTest, ASwipeThatCutsNothingAsksForAnother) {
    OpenWires();
    const Vector3 red = rig.redWire->position();
    const struct {
        const char* what;
        Vector2 from, to;
    } misses[] = {
        {"on one point", OnScreen(red), OnScreen(red)},
        {"beside the wires", OnScreen(red, -200.0f, 0.0f), OnScreen(red, -120.0f, 0.0f)},
        {"above them", OnScreen(red, -60.0f, 200.0f), OnScreen(red, 200.0f, 200.0f)},
        {"along a wire", OnScreen(red, 0.0f, -20.0f), OnScreen(red, 0.0f, 20.0f)},
    };
    for (const auto& m : misses) {
        SCOPED_TRACE(m.what);
        Swipe(m.from, m.to);
        EXPECT_TRUE(Active(cutter()->tryToCutWirePanel));
        Run(WireCutter::retryHintSeconds);
        EXPECT_FALSE(Active(cutter()->tryToCutWirePanel));
        EXPECT_TRUE(cutter()->canDrag);
    }
    EXPECT_FALSE(timer()->exploded());
    EXPECT_EQ(completes + fails, 0);
}

// Across both wires, the first one crossed is the one cut.
TEST_F(BombDefusalTest, ASwipeAcrossBothWiresCutsTheFirstItCrosses) {
    OpenWires();
    const Vector3 red = rig.redWire->position();
    const Vector3 blue = rig.wrongWire->position();
    ASSERT_LT(OnScreen(red).x, OnScreen(blue).x);
    Swipe(OnScreen(blue, 60.0f), OnScreen(red, -60.0f));  // from the blue side
    EXPECT_TRUE(timer()->exploded());
    EXPECT_EQ(logs.Count(LogLevel::Info, "Ray hit: BlueWire | Tag: WrongWire"), 1u);
}

TEST_F(BombDefusalTest, FromTheRedSideAcrossBothItIsTheRedWire) {
    OpenWires();
    Swipe(OnScreen(rig.redWire->position(), -60.0f), OnScreen(rig.wrongWire->position(), 60.0f));
    EXPECT_FALSE(timer()->exploded());
    Run(2.0f);
    EXPECT_EQ(completes, 1);
}

// Before the code, swipes are not read at all.
TEST_F(BombDefusalTest, SwipesBeforeTheWirePhaseDoNothing) {
    Run(1.0f);
    const Vector3 red = rig.redWire->position();
    Swipe(OnScreen(red, -50.0f), OnScreen(red, 50.0f));
    Swipe(OnScreen(red), OnScreen(red));
    Run(2.5f);
    EXPECT_FALSE(Active(cutter()->tryToCutWirePanel));
    EXPECT_TRUE(timer()->isCounting);
    EXPECT_EQ(completes + fails, 0);
    EXPECT_EQ(logs.Count(LogLevel::Info, "Ray hit"), 0u);
}

// The time running out while the view moves to the wires: no cut hint, no
// wire phase over the ruins.
TEST_F(BombDefusalTest, ATimeOutDuringTheMoveToTheWiresOpensNothing) {
    timer()->countdownTime = 0.5f;
    Type("7220");
    timer()->SubmitBton();
    Run(0.6f);
    ASSERT_TRUE(timer()->exploded());
    Run(1.5f);
    EXPECT_FALSE(Active(timer()->cutWirePanel));
    EXPECT_FALSE(cutter()->enabled());
    EXPECT_FALSE(Active(timer()->wireCutter));
    Run(3.0f);
    EXPECT_EQ(fails, 1);
}

// Paused, the countdown stands still and swipes are not read.
TEST_F(BombDefusalTest, ThePauseStopsTheCountdownAndTheSwipe) {
    Run(0.5f);
    paused = true;
    const std::string shown = Shown();
    const float left = timer()->countdownTime;
    Run(10.0f);
    EXPECT_EQ(Shown(), shown);
    EXPECT_EQ(timer()->countdownTime, left);
    paused = false;
    OpenWires();
    paused = true;
    const Vector3 red = rig.redWire->position();
    Swipe(OnScreen(red, -50.0f), OnScreen(red, 50.0f));
    Run(2.5f);
    EXPECT_EQ(completes, 0);
    EXPECT_FALSE(Active(cutter()->tryToCutWirePanel));
    paused = false;
    Run(1.0f);
    EXPECT_GT(timer()->countdownTime, left - 2.5f);  // only the unpaused time has gone
    Swipe(OnScreen(red, -50.0f), OnScreen(red, 50.0f));
    Run(2.0f);
    EXPECT_EQ(completes, 1);
}

// The countdown's frames (the display rewritten every frame, the ticking)
// allocate nothing, nor do the wire phase's.
TEST_F(BombDefusalTest, NoAllocationPerFrameWhileItCountsDown) {
    Run(1.0f);
    AllocationStats::Enable();
    std::uint64_t before = AllocationStats::allocations();
    Run(1.0f);
    EXPECT_EQ(AllocationStats::allocations() - before, 0u);
    OpenWires();
    Run(3.5f);
    before = AllocationStats::allocations();
    Run(1.0f);
    EXPECT_EQ(AllocationStats::allocations() - before, 0u);
}

// Hidden and shown again, the bomb carries on where it was: the time left,
// a move to the wires (started over), and a failure after a blast.
TEST_F(BombDefusalTest, HiddenAndShownAgainItCarriesOn) {
    auto show = [this](bool shown) {
        rig.root->SetActive(shown);
        rig.defuseScene->SetActive(shown);
    };
    Run(1.0f);
    const float left = timer()->countdownTime;
    show(false);
    Run(5.0f);
    show(true);
    EXPECT_EQ(timer()->countdownTime, left);

    Type("7220");
    timer()->SubmitBton();
    Run(0.5f);
    show(false);
    Run(2.0f);
    show(true);
    EXPECT_FALSE(cutter()->enabled());
    Run(1.0f + dt);
    EXPECT_TRUE(cutter()->enabled());
    EXPECT_TRUE(Active(timer()->cutWirePanel));

    Swipe(OnScreen(rig.wrongWire->position(), -60.0f), OnScreen(rig.wrongWire->position(), 60.0f));
    ASSERT_TRUE(timer()->exploded());
    show(false);
    Run(4.0f);
    EXPECT_EQ(fails, 1);
    show(true);
    Run(4.0f);
    EXPECT_EQ(fails, 1);
}

}  // namespace
}  // namespace fc::test
