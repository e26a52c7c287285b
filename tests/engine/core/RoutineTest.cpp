/*
 * Exercises routines started on a behaviour: the frame point at which each awaitable resumes, what
 * ends a routine early, how nested routines hand control back, and what starting them costs in
 * allocations. The tests start a routine through a Runner, step the engine with Frames, and then
 * compare frame numbers, journal lines or counters that the routine wrote through references to
 * test locals. Frames advances time by a tenth of a second per step, and the expected frame
 * numbers rest on that.
 */
#include "CoreTestSupport.h"

#include "engine/core/AllocationStats.h"
#include "engine/core/BlockPool.h"
#include "engine/core/GetWaitDelay.h"
#include "engine/core/Ref.h"
#include "tests/support/CaseName.h"

namespace fc::test {
namespace {

using Lines = std::vector<std::string>;

// A behaviour whose routines are written by the test.
class Runner : public Behaviour {
public:
    // Lets a test run code from inside the engine's update pass, where starting a routine behaves
    // differently from starting it between frames. Left empty, Update does nothing.
    std::function<void()> onUpdate;
    void Update() override {
        if (onUpdate) onUpdate();
    }
};

class RoutineTest : public CoreTest {
protected:
    Runner* MakeRunner(const std::string& name = "R") { return GameObject::Create(name)->AddComponent<Runner>(); }
};

// The coroutine frame keeps only a reference to resumedFrame, so the caller's variable must still
// exist when the wait ends. The frame number is read after the wait and so names the frame of
// resumption.
Routine WaitThenMark(float seconds, int& resumedFrame) {
    co_await WaitForSeconds(seconds);
    resumedFrame = Time::frameCount;
}

TEST_F(RoutineTest, WaitForSecondsResumesOnTheTenthFrameOfTenthSecondFrames) {
    int resumed = -1;
    MakeRunner()->StartCoroutine(WaitThenMark(1.0f, resumed));
    // Nine frames reach 0.9 s, just short of the one-second wait; the tenth completes it.
    Frames(9);
    EXPECT_EQ(resumed, -1);
    Frames(1);
    EXPECT_EQ(resumed, 10);
}

struct ScaleCase {
    const char* name;
    float timeScale;
    bool realtime;
    int expectedFrame;  // -1: never within 100 frames
};

class WaitScaleTable : public RoutineTest, public ::testing::WithParamInterface<ScaleCase> {};

Routine WaitRealThenMark(float seconds, int& resumedFrame) {
    co_await WaitForSecondsRealtime(seconds);
    resumedFrame = Time::frameCount;
}

TEST_P(WaitScaleTable, ResumesWhenEnoughTimeOfItsKindPassed) {
    const ScaleCase& c = GetParam();
    Time::timeScale = c.timeScale;
    int resumed = -1;
    Runner* r = MakeRunner();
    r->StartCoroutine(c.realtime ? WaitRealThenMark(1.0f, resumed) : WaitThenMark(1.0f, resumed));
    Frames(100);
    // The initial -1 survives if the routine never resumed, which is how the paused row passes.
    EXPECT_EQ(resumed, c.expectedFrame);
}

// Scaled time gains 0.1 * timeScale per frame, so one second takes 20 frames at 0.5, 5 frames at
// 2.0, and is never reached at 0. The realtime rows ignore the scale and stay at frame 10 even
// while paused.
INSTANTIATE_TEST_SUITE_P(Core, WaitScaleTable,
                         ::testing::Values(ScaleCase{"Normal", 1.0f, false, 10}, ScaleCase{"HalfSpeed", 0.5f, false, 20},
                                           ScaleCase{"DoubleSpeed", 2.0f, false, 5},
                                           ScaleCase{"PausedNever", 0.0f, false, -1},
                                           ScaleCase{"RealtimePaused", 0.0f, true, 10},
                                           ScaleCase{"RealtimeHalfSpeed", 0.5f, true, 10}),
                         fc::test::CaseName());

// Where in the frame each awaitable resumes, against the engine's hooks.
struct PointCase {
    const char* name;
    // Holds a factory, so that the routine is created inside the running test and not together
    // with the table's values.
    std::function<Routine()> routine;
    Lines expected;  // journal of frame 1 (the routine starts before it)
};

class ResumePointTable : public RoutineTest, public ::testing::WithParamInterface<PointCase> {};

TEST_P(ResumePointTable, ResumesAtItsFramePoint) {
    engine.AddSubsystem<HookRecorder>();
    Runner* r = MakeRunner();
    r->onUpdate = [] { Note("Update"); };
    r->RegisterMethod("Delayed", [] { Note("Invoke"); });
    r->StartCoroutine(GetParam().routine());
    r->Invoke("Delayed", 0.0f);
    // Throws away what creating the object and starting the routine may have logged, so the next
    // journal holds one frame only.
    TakeJournal();
    engine.Frame(0.02f);  // one fixed step
    EXPECT_EQ(TakeJournal(), GetParam().expected);
}

// The awaitable is taken by value and therefore lives in the coroutine frame for as long as the
// wait lasts.
Routine AwaitAndNote(auto awaitable) {
    co_await awaitable;
    Note("resumed");
}

// The baseline order of one frame without a routine. Each expected journal below is this list with
// a single "resumed" line inserted.
const Lines frameHooks = {"sys:FrameBegin", "sys:Physics", "Update", "Invoke", "sys:AfterUpdate", "sys:Render"};

// Works on its own copy of the list, so frameHooks stays unchanged. The entry named by after must
// be present, because the insertion point is one past where it is found. With(frameHooks,
// "Update", "resumed") puts the new line between "Update" and "Invoke".
Lines With(Lines lines, const std::string& after, const std::string& what) {
    lines.insert(std::find(lines.begin(), lines.end(), after) + 1, what);
    return lines;
}

// The waits are chosen to be satisfied in frame 1: 0.02 s is exactly the length of that frame, and
// the predicate turns true when frameCount reaches 1. That leaves the position within the frame as
// the only thing that differs between rows.
INSTANTIATE_TEST_SUITE_P(
    Core, ResumePointTable,
    ::testing::Values(
        PointCase{"FixedUpdate", [] { return AwaitAndNote(WaitForFixedUpdate()); },
                  With(frameHooks, "sys:Physics", "resumed")},
        PointCase{"NextFrame", [] { return AwaitAndNote(WaitForNextFrame()); }, With(frameHooks, "Update", "resumed")},
        PointCase{"Seconds", [] { return AwaitAndNote(WaitForSeconds(0.02f)); },
                  With(frameHooks, "Update", "resumed")},
        PointCase{"Until", [] { return AwaitAndNote(WaitUntil([] { return Time::frameCount >= 1; })); },
                  With(frameHooks, "Update", "resumed")},
        PointCase{"EndOfFrame", [] { return AwaitAndNote(WaitForEndOfFrame()); },
                  With(frameHooks, "sys:Render", "resumed")}),
    [](const ::testing::TestParamInfo<PointCase>& info) { return std::string(info.param.name); });

TEST_F(RoutineTest, EndOfFrameAwaitedDuringUpdateResumesThatSameFrame) {
    Runner* r = MakeRunner();
    int resumedFrame = -1;
    r->onUpdate = [&] {
        if (Time::frameCount != 2) return;
        // The lambda captures nothing and takes what it needs as parameters. Captures would stay
        // in the closure object, a temporary that is gone after this statement, while parameters
        // are kept in the coroutine frame until the routine ends.
        r->StartCoroutine([](int& out) -> Routine {
            co_await WaitForEndOfFrame();
            out = Time::frameCount;
        }(resumedFrame));
    };
    Frames(3);
    EXPECT_EQ(resumedFrame, 2);
}

TEST_F(RoutineTest, NextFrameAwaitedDuringUpdateSkipsTheRestOfThatFrame) {
    Runner* r = MakeRunner();
    std::vector<int> resumedAt;
    r->onUpdate = [&] {
        if (Time::frameCount != 3) return;
        r->StartCoroutine([](std::vector<int>& out) -> Routine {
            // Next-frame waits are checked after Update, yet one begun during frame 3's Update is
            // not picked up in that same frame. It resumes in frame 4, and the zero-second wait
            // that follows takes it to frame 5.
            co_await WaitForNextFrame();
            out.push_back(Time::frameCount);
            co_await WaitForSeconds(0.0f);  // also at least one frame
            out.push_back(Time::frameCount);
        }(resumedAt));
    };
    Frames(6);
    EXPECT_EQ(resumedAt, (std::vector<int>{4, 5}));
}

TEST_F(RoutineTest, WaitForFixedUpdateNeverResumesWhilePaused) {
    // With a time scale of zero no fixed steps are run, so there is no point at which the wait
    // could resume.
    Time::timeScale = 0.0f;
    int resumed = 0;
    MakeRunner()->StartCoroutine([](int& out) -> Routine {
        co_await WaitForFixedUpdate();
        ++out;
    }(resumed));
    Frames(20);
    EXPECT_EQ(resumed, 0);
    Time::timeScale = 1.0f;
    // One frame at normal speed is long enough for a fixed step. The routine has a single wait, so
    // the counter ends at 1 however many steps that frame runs.
    Frames(1);
    EXPECT_EQ(resumed, 1);
}

TEST_F(RoutineTest, WaitUntilAndWhileFollowThePredicate) {
    bool open = false;
    int untilDone = 0;
    int whileDone = 0;
    Runner* r = MakeRunner();
    r->StartCoroutine([](bool& flag, int& out) -> Routine {
        // Capturing flag by reference works here because the parameter lives in this coroutine's
        // frame, which outlasts the wait.
        co_await WaitUntil([&] { return flag; });
        ++out;
    }(open, untilDone));
    r->StartCoroutine([](bool& flag, int& out) -> Routine {
        // Waiting while the flag is false is the mirror image of waiting until it is true, so both
        // routines must be released in the same frame.
        co_await WaitWhile([&] { return !flag; });
        ++out;
    }(open, whileDone));
    Frames(5);
    EXPECT_EQ(untilDone + whileDone, 0);
    open = true;
    Frames(1);
    EXPECT_EQ(untilDone, 1);
    EXPECT_EQ(whileDone, 1);
}

TEST_F(RoutineTest, StartRunsSynchronouslyToTheFirstWait) {
    Lines order;
    Runner* r = MakeRunner();
    Coroutine handle = r->StartCoroutine([](Lines& out) -> Routine {
        out.push_back("before wait");
        co_await WaitForNextFrame();
        out.push_back("after wait");
    }(order));
    // Written once StartCoroutine has returned. Its place between the two routine lines shows that
    // the body ran up to its first wait inside the call, and no further.
    order.push_back("returned");
    EXPECT_TRUE(handle.IsRunning());
    Frames(1);
    EXPECT_EQ(order, (Lines{"before wait", "returned", "after wait"}));
    EXPECT_FALSE(handle.IsRunning());
}

// Counts one tick per frame and never finishes by itself, so a count that stops rising means the
// routine was ended from outside.
Routine Ticker(int& ticks) {
    for (;;) {
        co_await WaitForNextFrame();
        ++ticks;
    }
}

TEST_F(RoutineTest, StopByHandleByNameAndAll) {
    Runner* r = MakeRunner();
    int a = 0, b = 0, c = 0, d = 0;
    Coroutine ha = r->StartCoroutine(Ticker(a));
    r->StartCoroutine("Named", Ticker(b));
    // Reusing a name does not replace the earlier routine. Both run side by side, and stopping by
    // name ends both, which is why b and c halt together at 2 while d goes on to 4.
    r->StartCoroutine("Named", Ticker(c));
    r->StartCoroutine("Other", Ticker(d));
    Frames(2);
    r->StopCoroutine(ha);
    r->StopCoroutine("Named");
    Frames(2);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 2);
    EXPECT_EQ(d, 4);
    r->StopAllCoroutines();
    Frames(2);
    EXPECT_EQ(d, 4);
    EXPECT_EQ(engine.coroutines().runningCount(), 0);
}

// As a local of a routine, this reports when the coroutine frame is destroyed, even if the routine
// is suspended and never reaches its end.
struct Guard {
    bool* destroyed;
    ~Guard() { *destroyed = true; }
};

TEST_F(RoutineTest, DeactivatingTheObjectEndsItsRoutinesAndFreesTheirFrames) {
    Runner* r = MakeRunner();
    bool frameDestroyed = false;
    int after = 0;
    Coroutine h = r->StartCoroutine([](bool& destroyed, int& out) -> Routine {
        Guard guard{&destroyed};
        co_await WaitForSeconds(0.5f);
        ++out;
    }(frameDestroyed, after));
    r->SetEnabled(false);  // merely disabled: keeps running
    EXPECT_TRUE(h.IsRunning());
    r->SetEnabled(true);
    // Takes effect within the call: the checks below pass without another frame being run.
    r->gameObject()->SetActive(false);
    EXPECT_TRUE(frameDestroyed);
    EXPECT_FALSE(h.IsRunning());
    r->gameObject()->SetActive(true);
    // Ten frames are one second, well past the 0.5 s wait, so a routine revived by the
    // reactivation would have shown up in after.
    Frames(10);
    EXPECT_EQ(after, 0);
}

TEST_F(RoutineTest, DisabledBehaviourKeepsResumingItsRoutines) {
    Runner* r = MakeRunner();
    int ticks = 0;
    r->StartCoroutine(Ticker(ticks));
    r->SetEnabled(false);
    Frames(3);
    EXPECT_EQ(ticks, 3);
}

TEST_F(RoutineTest, DestroyedObjectEndsRoutinesAtTheEndOfTheFrame) {
    Runner* r = MakeRunner();
    int ticks = 0;
    r->StartCoroutine(Ticker(ticks));
    Object::Destroy(r->gameObject());
    Frames(3);
    EXPECT_EQ(ticks, 1);  // the frame of the Destroy still runs it
    EXPECT_EQ(engine.coroutines().runningCount(), 0);
}

TEST_F(RoutineTest, StartOnInactiveObjectIsRefusedAndLogged) {
    Runner* r = MakeRunner();
    r->gameObject()->SetActive(false);
    int ticks = 0;
    Coroutine h = r->StartCoroutine(Ticker(ticks));
    // A refused start still returns a handle, but an empty one that tests false.
    EXPECT_FALSE(h);
    EXPECT_EQ(logs.Count(LogLevel::Warning, "inactive"), 1u);
}

Routine Inner(Lines& out) {
    out.push_back("inner start");
    co_await WaitForNextFrame();
    co_await WaitForNextFrame();
    out.push_back("inner end " + std::to_string(Time::frameCount));
}

Routine Outer(Lines& out) {
    out.push_back("outer start");
    co_await Inner(out);
    out.push_back("outer resumed " + std::to_string(Time::frameCount));
    co_await WaitForNextFrame();
    out.push_back("outer end " + std::to_string(Time::frameCount));
}

// Starting Outer also runs Inner up to its first wait. Inner's two waits end in frames 1 and 2,
// and Outer continues in frame 2 without losing a frame. Its own wait then ends in frame 3, so the
// fourth frame is spare.
TEST_F(RoutineTest, NestedRoutineResumesTheOuterWhenItFinishes) {
    Lines out;
    Coroutine h = MakeRunner()->StartCoroutine(Outer(out));
    Frames(4);
    EXPECT_EQ(out, (Lines{"outer start", "inner start", "inner end 2", "outer resumed 2", "outer end 3"}));
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, StoppingTheOuterRoutineDestroysTheNestedOne) {
    bool innerDestroyed = false;
    Runner* r = MakeRunner();
    r->StartCoroutine("outer", [](bool& destroyed) -> Routine {
        co_await [](bool& d) -> Routine {
            Guard guard{&d};
            co_await WaitForSeconds(10.0f);
        }(destroyed);
    }(innerDestroyed));
    // The inner wait of ten seconds would need 100 frames, so it is still suspended when the outer
    // routine is stopped. The Guard can fire only because stopping destroys the nested frame as
    // well.
    Frames(2);
    r->StopCoroutine("outer");
    EXPECT_TRUE(innerDestroyed);
}

TEST_F(RoutineTest, AwaitingAnotherCoroutineWaitsForItsEnd) {
    Runner* r = MakeRunner();
    Coroutine worker = r->StartCoroutine([]() -> Routine { co_await WaitForSeconds(0.3f); }());
    int doneFrame = -1;
    r->StartCoroutine([](Coroutine w, int& out) -> Routine {
        co_await w;
        out = Time::frameCount;
    }(worker, doneFrame));
    Frames(5);
    // The worker ends at frame 3's update point; the waiter, started later, is
    // checked after it in that same pass.
    EXPECT_EQ(doneFrame, 3);
}

TEST_F(RoutineTest, RoutineStoppingItselfEndsAtItsNextWait) {
    Runner* r = MakeRunner();
    int steps = 0;
    r->StartCoroutine("self", [](Runner& self, int& out) -> Routine {
        ++out;
        co_await WaitForNextFrame();
        ++out;
        // A routine cannot be torn down while its own code is running, so it continues to the next
        // co_await and is ended there. One step before the first wait and one after it make 2; the
        // third is never reached.
        self.StopCoroutine("self");
        co_await WaitForNextFrame();
        ++out;
    }(*r, steps));
    Frames(3);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(engine.coroutines().runningCount(), 0);
}

TEST_F(RoutineTest, ThrowingRoutineIsLoggedAndEnded) {
    ExpectErrorLog("A routine threw and was ended");
    Runner* r = MakeRunner();
    Coroutine h = r->StartCoroutine([]() -> Routine {
        co_await WaitForNextFrame();
        // Thrown after a wait, so the exception arises while the engine resumes the routine during
        // Frames, not inside StartCoroutine. Its text must reach the log.
        throw std::runtime_error("bad data");
    }());
    Frames(2);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(logs.Count(LogLevel::Error, "bad data"), 1u);
}

TEST_F(RoutineTest, GetWaitSharesOneObjectPerDuration) {
    WaitForSeconds& one = GetWaitDelay::GetWait(1.0f);
    // Compares addresses, since equal durations must yield the very same object and not merely
    // equal ones.
    EXPECT_EQ(&one, &GetWaitDelay::GetWait(1.0f));
    EXPECT_NE(&one, &GetWaitDelay::GetWait(1.5f));
    EXPECT_FLOAT_EQ(GetWaitDelay::GetWait(1.5f).seconds, 1.5f);
    EXPECT_EQ(GetWaitDelay::waitCache.count(1.0f), 1u);
}

// Both routines await the same cached object. Started at 0 s and 0.2 s, they are due at 0.5 s and
// 0.7 s, which are frames 5 and 7. A deadline stored in the shared object would let the second
// start disturb the first.
TEST_F(RoutineTest, SharedWaitKeepsEachRoutinesOwnDeadline) {
    Runner* r = MakeRunner();
    std::vector<int> resumedAt;
    auto waiter = [](std::vector<int>& out) -> Routine {
        co_await GetWaitDelay::GetWait(0.5f);
        out.push_back(Time::frameCount);
    };
    r->StartCoroutine(waiter(resumedAt));  // at t = 0
    Frames(2);
    r->StartCoroutine(waiter(resumedAt));  // at t = 0.2
    Frames(10);
    EXPECT_EQ(resumedAt, (std::vector<int>{5, 7}));
}

TEST_F(RoutineTest, BadGetWaitDurationFallsBackToZero) {
    // A negative duration still yields a usable object, one that waits zero seconds, along with a
    // single warning.
    WaitForSeconds& w = GetWaitDelay::GetWait(-3.0f);
    EXPECT_FLOAT_EQ(w.seconds, 0.0f);
    EXPECT_EQ(logs.Count(LogLevel::Warning, "GetWait"), 1u);
}

Routine Step(int& steps) {
    co_await WaitForNextFrame();
    ++steps;
}

// Step ends in frame 1 and the 0.1 s wait in frame 2, so a started Shot is finished well within
// the three frames each burst is given.
Routine Shot(int& steps, int& finished) {
    co_await Step(steps);  // a nested step's frame comes from the pool as well
    co_await GetWaitDelay::GetWait(0.1f);
    ++finished;
}

// Battle bursts start routines every frame: once the pool holds frames of
// their size, starting, running and ending them takes nothing from the heap.
TEST_F(RoutineTest, StartingRoutinesAllocatesNothingOnceWarm) {
    if (!BlockPool::pooling) GTEST_SKIP() << "the sanitizer build gives every frame its own heap block";
    AllocationStats::Enable();
    Runner* r = MakeRunner();
    int steps = 0, finished = 0;
    const auto burst = [&] {
        for (int i = 0; i < 16; ++i) r->StartCoroutine("Shot", Shot(steps, finished));
    };
    // Each warm-up burst runs to its end before the next begins, so its blocks are back in the
    // pool for reuse. The first one also creates the cached 0.1 s wait, which would otherwise
    // count as an allocation.
    for (int warm = 0; warm < 3; ++warm) {
        burst();
        Frames(3);
    }
    const std::uint64_t before = AllocationStats::allocations();
    burst();
    // Sampled between starting and running, so that a failure shows which of the two phases
    // allocated.
    const std::uint64_t afterStarts = AllocationStats::allocations();
    Frames(3);
    const std::uint64_t afterRuns = AllocationStats::allocations();
    EXPECT_EQ(afterStarts - before, 0u) << "allocations by 16 StartCoroutine calls";
    EXPECT_EQ(afterRuns - afterStarts, 0u) << "allocations while they ran and ended";
    // The counter includes the warm-up: four bursts of 16 make 64.
    EXPECT_EQ(finished, 64);
    EXPECT_EQ(engine.coroutines().runningCount(), 0);
}

// A handle names a routine of one behaviour; stopping it through another is a
// mix-up the check reports, and the routine goes on.
TEST_F(RoutineTest, StoppingAnotherBehavioursRoutineIsRefusedByACheck) {
    ExpectCheckFailure("with a routine of another behaviour");
    Runner* owner = MakeRunner("Owner");
    Runner* stranger = MakeRunner("Stranger");
    int ticks = 0;
    Coroutine h = owner->StartCoroutine(Ticker(ticks));
    stranger->StopCoroutine(h);
    EXPECT_TRUE(h.IsRunning());
    EXPECT_EQ(logs.Count(LogLevel::Error, "'Stranger'"), 1u);
    // The refused attempt leaves the handle valid, so the owner can still stop the routine with
    // it.
    owner->StopCoroutine(h);
    EXPECT_FALSE(h.IsRunning());
}

}  // namespace
}  // namespace fc::test
