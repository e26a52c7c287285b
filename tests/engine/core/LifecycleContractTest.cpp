// The lifecycle table of docs/ARCHITECTURE.md, one case per cell: what
// deactivating the object, disabling the behaviour, destroying the object and
// unloading its scene do to a routine, a delayed call, a repeating call and a
// destroy with delay.
#include "CoreTestSupport.h"

#include "engine/core/SceneManager.h"

namespace fc::test {
namespace {

enum class Kind { Routine, DelayedCall, RepeatingCall, DestroyWithDelay };
enum class Action { Deactivate, Disable, Destroy, Unload };

// Everything is first due at 0.3 s and repeats every 0.2 s, so over 1.2 s of
// frames of 0.1 s a kind that goes on ticks 5 times (once for a single call).
// Counts live outside the subjects and the test body: a subject that stays
// is destroyed with the fixture's engine, after the body has returned.
struct Counts {
    int ticks = 0;
    int destroyedAt = 0;  // frame of OnDestroy
};

class Subject : public Behaviour {
public:
    static inline Counts shared;
    Counts* counts = &shared;
    void Awake() override { RegisterMethod("Tick", &Subject::Tick); }
    void OnDestroy() override { counts->destroyedAt = Time::frameCount; }
    void Tick() { ++counts->ticks; }
    Routine Loop() {
        co_await WaitForSeconds(0.3f);
        for (;;) {
            Tick();
            co_await WaitForSeconds(0.2f);
        }
    }
};

struct Cell {
    Kind kind;
    Action action;
    int ticks;        // callbacks over the run
    int destroyedAt;  // frame of OnDestroy; 0: still there at the end
};

std::string CellName(const ::testing::TestParamInfo<Cell>& info) {
    static const char* kinds[] = {"Routine", "DelayedCall", "RepeatingCall", "DestroyWithDelay"};
    static const char* actions[] = {"Deactivate", "Disable", "Destroy", "Unload"};
    return std::string(kinds[static_cast<int>(info.param.kind)]) + "_" + actions[static_cast<int>(info.param.action)];
}

class LifecycleContract : public CoreTest, public ::testing::WithParamInterface<Cell> {};

void Begin(Subject& s, Kind kind) {
    switch (kind) {
        case Kind::Routine: s.StartCoroutine(s.Loop()); break;
        case Kind::DelayedCall: s.Invoke("Tick", 0.3f); break;
        case Kind::RepeatingCall: s.InvokeRepeating("Tick", 0.3f, 0.2f); break;
        case Kind::DestroyWithDelay: Object::Destroy(s.gameObject(), 0.3f); break;
    }
}

void Apply(Subject& s, Action action) {
    switch (action) {
        case Action::Deactivate: s.gameObject()->SetActive(false); break;
        case Action::Disable: s.SetEnabled(false); break;
        case Action::Destroy: Object::Destroy(s.gameObject()); break;
        case Action::Unload: SceneManager::LoadScene("Elsewhere"); break;
    }
}

TEST_P(LifecycleContract, Cell) {
    const Cell& cell = GetParam();
    SceneManager::RegisterScene("Elsewhere", [](Scene&) {});
    Subject::shared = {};
    Subject* s = GameObject::Create("Subject")->AddComponent<Subject>();
    Begin(*s, cell.kind);
    Frames(1);  // t = 0.1
    Apply(*s, cell.action);
    Frames(11);  // t = 1.2
    EXPECT_EQ(Subject::shared.ticks, cell.ticks);
    EXPECT_EQ(Subject::shared.destroyedAt, cell.destroyedAt);
    EXPECT_EQ(engine.coroutines().runningCount(), cell.kind == Kind::Routine && cell.ticks > 0 ? 1 : 0);
}

// Frame 2 ends the object when it is destroyed or unloaded after frame 1;
// frame 3 (t = 0.3) is the due frame of the destroy with delay.
INSTANTIATE_TEST_SUITE_P(Core, LifecycleContract,
                         ::testing::Values(Cell{Kind::Routine, Action::Deactivate, 0, 0},
                                           Cell{Kind::Routine, Action::Disable, 5, 0},
                                           Cell{Kind::Routine, Action::Destroy, 0, 2},
                                           Cell{Kind::Routine, Action::Unload, 0, 2},
                                           Cell{Kind::DelayedCall, Action::Deactivate, 1, 0},
                                           Cell{Kind::DelayedCall, Action::Disable, 1, 0},
                                           Cell{Kind::DelayedCall, Action::Destroy, 0, 2},
                                           Cell{Kind::DelayedCall, Action::Unload, 0, 2},
                                           Cell{Kind::RepeatingCall, Action::Deactivate, 5, 0},
                                           Cell{Kind::RepeatingCall, Action::Disable, 5, 0},
                                           Cell{Kind::RepeatingCall, Action::Destroy, 0, 2},
                                           Cell{Kind::RepeatingCall, Action::Unload, 0, 2},
                                           Cell{Kind::DestroyWithDelay, Action::Deactivate, 0, 3},
                                           Cell{Kind::DestroyWithDelay, Action::Disable, 0, 3},
                                           Cell{Kind::DestroyWithDelay, Action::Destroy, 0, 2},
                                           Cell{Kind::DestroyWithDelay, Action::Unload, 0, 2}),
                         CellName);

// A routine ended by deactivation stays ended when the object comes back,
// while a repeating call kept its rhythm through the pause.
TEST_F(CoreTest, ReactivationDoesNotRestartRoutinesAndRepeatingCallsKeepTheirRate) {
    static Counts routineCounts, callCounts;
    routineCounts = callCounts = {};
    Subject* routine = GameObject::Create("R")->AddComponent<Subject>();
    routine->counts = &routineCounts;
    Subject* caller = GameObject::Create("C")->AddComponent<Subject>();
    caller->counts = &callCounts;
    const int& routineTicks = routineCounts.ticks;
    const int& callTicks = callCounts.ticks;
    routine->StartCoroutine(routine->Loop());
    caller->InvokeRepeating("Tick", 0.3f, 0.2f);
    Frames(4);  // t = 0.4: one tick each
    routine->gameObject()->SetActive(false);
    caller->gameObject()->SetActive(false);
    Frames(2);  // t = 0.6: the call ticks at 0.5 while off
    routine->gameObject()->SetActive(true);
    caller->gameObject()->SetActive(true);
    Frames(2);  // t = 0.8: and at 0.7
    EXPECT_EQ(routineTicks, 1);
    EXPECT_EQ(callTicks, 3);
    caller->CancelInvoke("Tick");
    Frames(4);
    EXPECT_EQ(callTicks, 3);
}

}  // namespace
}  // namespace fc::test
