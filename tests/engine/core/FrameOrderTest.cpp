/*
 * Feeds made-up deltas to Engine::Frame and checks what runs, in which order, and what the Time
 * fields read afterwards. Recorder and HookRecorder write their callbacks to a shared journal, so
 * the order tests call TakeJournal after set-up to drop those lines and again after the frame to
 * compare. Scaled time is spent in fixed steps of 0.02 s, with the remainder kept for the next
 * frame. World and Body cover teardown, where a component must still reach its subsystem to
 * unregister.
 */
#include "CoreTestSupport.h"

#include "engine/platform/MainThreadQueue.h"
#include "tests/support/CaseName.h"

namespace fc::test {
namespace {

using Lines = std::vector<std::string>;

class FrameOrderTest : public CoreTest {};

TEST_F(FrameOrderTest, OneFrameRunsTheStepsInOrder) {
    engine.AddSubsystem<HookRecorder>();
    Recorder* r = MakeRecorder("A");
    r->RegisterMethod("Delayed", [] { Note("Invoke"); });
    // The lambda captures nothing, which matters because the routine resumes after the temporary
    // lambda is gone; captures would dangle.
    r->StartCoroutine([]() -> Routine {
        co_await WaitForEndOfFrame();
        Note("EndOfFrameRoutine");
    }());
    r->Invoke("Delayed", 0.0f);
    MainThreadQueue::Post([] { Note("Posted"); });
    // Destroy takes effect at the end of the frame: A still gets its updates, then OnDisable and
    // OnDestroy come last.
    Object::Destroy(r->gameObject());
    TakeJournal();
    engine.Frame(0.04f);  // two fixed steps
    EXPECT_EQ(TakeJournal(), (Lines{"sys:FrameBegin", "Posted", "A:Start", "A:FixedUpdate", "sys:Physics",
                                    "A:FixedUpdate", "sys:Physics", "A:Update", "Invoke", "sys:AfterUpdate",
                                    "A:LateUpdate", "sys:Render", "EndOfFrameRoutine", "A:OnDisable", "A:OnDestroy"}));
}

TEST_F(FrameOrderTest, SubsystemsRunByOrderThenByArrival) {
    engine.AddSubsystem<HookRecorder>("late", 10);
    engine.AddSubsystem<HookRecorder>("early", -5);
    engine.AddSubsystem<HookRecorder>("mid", 0);
    engine.AddSubsystem<HookRecorder>("mid2", 0);
    TakeJournal();
    engine.Frame(0.0f);
    const Lines j = TakeJournal();
    // Four lines cover the first hook of the frame. With equal order, arrival decides, so mid
    // stays ahead of mid2.
    EXPECT_EQ(Lines(j.begin(), j.begin() + 4),
              (Lines{"early:FrameBegin", "mid:FrameBegin", "mid2:FrameBegin", "late:FrameBegin"}));
}

// Expected steps are dt * timeScale / 0.02, rounded down: HalfSpeed gives 0.05 / 0.02 = 2.5, so 2,
// and LongFrameCapped 0.3333 / 0.02 = 16.7, so 16.
struct FixedCase {
    const char* name;
    float dt;
    float timeScale;
    int expectedSteps;
};

class FixedStepTable : public CoreTest, public ::testing::WithParamInterface<FixedCase> {};

TEST_P(FixedStepTable, StepsFollowScaledTimeWithACap) {
    Time::timeScale = GetParam().timeScale;
    Recorder* r = MakeRecorder("A");
    r->logFrames = false;
    int steps = 0;
    r->onFixedUpdate = [&](Recorder&) {
        ++steps;
        EXPECT_TRUE(Time::inFixedTimeStep);
        EXPECT_FLOAT_EQ(Time::deltaTime, Time::fixedDeltaTime);
    };
    engine.Frame(GetParam().dt);
    EXPECT_EQ(steps, GetParam().expectedSteps);
    EXPECT_FALSE(Time::inFixedTimeStep);
}

INSTANTIATE_TEST_SUITE_P(Core, FixedStepTable,
                         ::testing::Values(FixedCase{"FiveSteps", 0.1f, 1.0f, 5},
                                           FixedCase{"ShorterThanAStep", 0.01f, 1.0f, 0},
                                           FixedCase{"Paused", 0.1f, 0.0f, 0}, FixedCase{"DoubleSpeed", 0.1f, 2.0f, 10},
                                           FixedCase{"LongFrameCapped", 1.0f, 1.0f, 16},  // capped at 0.3333 s
                                           FixedCase{"HalfSpeed", 0.1f, 0.5f, 2}),
                         fc::test::CaseName());

TEST_F(FrameOrderTest, FixedStepsCarryTheRemainderAcrossFrames) {
    Recorder* r = MakeRecorder("A");
    r->logFrames = false;
    int steps = 0;
    r->onFixedUpdate = [&](Recorder&) { ++steps; };
    for (int i = 0; i < 100; ++i) engine.Frame(0.01f);  // 1 s in half steps
    // Exactly 50 steps must come out, so rounding over 100 small additions may not lose one.
    EXPECT_EQ(steps, 50);
}

TEST_F(FrameOrderTest, TimeFieldsFollowTheFakeClock) {
    Time::timeScale = 0.5f;
    Recorder* r = MakeRecorder("A");
    r->logFrames = false;
    float seenDelta = -1.0f;
    r->onUpdate = [&](Recorder&) { seenDelta = Time::deltaTime; };
    Frames(10, 0.1f);
    EXPECT_FLOAT_EQ(seenDelta, 0.05f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime, 0.1f);
    EXPECT_NEAR(Time::time, 0.5f, 1e-5f);
    EXPECT_NEAR(Time::unscaledTime, 1.0f, 1e-5f);
    EXPECT_NEAR(Time::realtimeSinceStartup, 1.0f, 1e-5f);
    // 25 fixed steps of 0.02 s fit in the 0.5 s of scaled time.
    EXPECT_NEAR(Time::fixedTime, 0.5f, 1e-5f);
    EXPECT_EQ(Time::frameCount, 10);
}

TEST_F(FrameOrderTest, BadTimeInputIsLoggedAndNeutralised) {
    Time::timeScale = -2.0f;
    EXPECT_FLOAT_EQ(Time::timeScale, 0.0f);
    Time::timeScale = 1.0f;
    engine.Frame(-1.0f);
    engine.Frame(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(Time::time, 0.0f);
    Time::fixedDeltaTime = 0.0f;
    engine.Frame(0.1f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime, 0.02f);
    // One warning for each bad value: the scale, the negative delta, the NaN delta and the zero
    // fixed step.
    EXPECT_EQ(logs.Count(LogLevel::Warning), 4u);
}

// A component that registers with its subsystem, as physics bodies will.
class World : public EngineSubsystem {
public:
    // Raw pointers that own nothing, so a Body has to remove itself before it goes away.
    std::vector<Component*> members;
    bool shutDown = false;
    void OnShutdown() override { shutDown = true; }
};

class Body : public Behaviour {
public:
    World* world = nullptr;
    bool* foundWorldOnDisable = nullptr;  // outlives the body
    void OnEnable() override {
        // Runs during AddComponent, so world is set by the time the test reads it.
        world = Engine::Current()->GetOrAddSubsystem<World>();
        world->members.push_back(this);
    }
    void OnDisable() override {
        World* w = Engine::Current()->GetSubsystem<World>();
        if (foundWorldOnDisable) *foundWorldOnDisable = w && !w->shutDown;
        if (w) std::erase(w->members, this);
    }
};

TEST(SubsystemLifetime, ComponentsUnregisterBeforeSubsystemsShutDown) {
    LogCapture logs;
    bool disabledCleanly = false;
    {
        // The engine dies at the end of this scope, while the flag outside lives on to be checked.
        Engine engine;
        Body* body = GameObject::Create("Truck")->AddComponent<Body>();
        body->foundWorldOnDisable = &disabledCleanly;
        ASSERT_NE(body->world, nullptr);
        EXPECT_EQ(engine.GetSubsystem<World>(), body->world);
        EXPECT_EQ(engine.GetOrAddSubsystem<World>(), body->world);
        EXPECT_EQ(body->world->members.size(), 1u);
    }
    EXPECT_TRUE(disabledCleanly);
}

TEST_F(FrameOrderTest, SubsystemAddedDuringAHookJoinsAfterIt) {
    struct Spawner : EngineSubsystem {
        void OnAfterUpdate(float) override {
            // The guard keeps a second one from being added. Order -1 would put the newcomer ahead
            // of Spawner, yet it gets no AfterUpdate until the next frame.
            if (!Engine::Current()->GetSubsystem<HookRecorder>()) Engine::Current()->AddSubsystem<HookRecorder>("new", -1);
        }
    };
    engine.AddSubsystem<Spawner>();
    TakeJournal();
    engine.Frame(0.0f);
    EXPECT_EQ(TakeJournal(), (Lines{"new:Render"}));
    engine.Frame(0.0f);
    EXPECT_EQ(TakeJournal(), (Lines{"new:FrameBegin", "new:AfterUpdate", "new:Render"}));
}

TEST_F(FrameOrderTest, ApplicationPauseReachesLiveBehaviours) {
    struct Pausable : Behaviour {
        std::vector<bool> seen;
        void OnApplicationPause(bool paused) override { seen.push_back(paused); }
    };
    Pausable* p = GameObject::Create("P")->AddComponent<Pausable>();
    Pausable* off = GameObject::Create("Off")->AddComponent<Pausable>();
    // Switched off by its own flag on an active object, it hears neither the pause nor the resume.
    off->SetEnabled(false);
    engine.SetApplicationPaused(true);
    engine.SetApplicationPaused(false);
    EXPECT_EQ(p->seen, (std::vector<bool>{true, false}));
    EXPECT_TRUE(off->seen.empty());
}

TEST_F(FrameOrderTest, AFrameInsideAFrameIsRefusedByACheck) {
    ExpectCheckFailure("from inside a frame");
    Recorder* r = MakeRecorder("A");
    r->logFrames = false;
    r->onUpdate = [this](Recorder&) { engine.Frame(0.1f); };
    Frames(2);
    // The refused inner calls do not count as frames.
    EXPECT_EQ(Time::frameCount, 2);
}

}  // namespace
}  // namespace fc::test
