/*
 * Checks which lifecycle callbacks a behaviour gets, in which order, and whether they come at once
 * or wait for a frame. Recorder components write their callbacks as "name:callback" to a journal,
 * which the tests compare after creating, enabling, disabling or destroying objects. The table
 * runs scripts that mark every frame in the journal, while later tests use hooks such as onUpdate
 * to act in the middle of a frame. The journal is shared and grows until TakeJournal empties it,
 * so some tests drain it before the part they measure.
 */
#include "CoreTestSupport.h"

#include "engine/core/ActivationBatch.h"
#include "engine/core/Ref.h"

namespace fc::test {
namespace {

using Lines = std::vector<std::string>;

// dt 0.02 = one fixed step per frame, so FixedUpdate shows once per frame.
constexpr float step = 0.02f;

// One row: the script acts on a live engine, and expected is the whole journal it must leave. The
// steps sit in a function because the rows are built before any fixture, and so before there is an
// engine to create objects in.
struct LifecycleCase {
    const char* name;
    std::function<void(CoreTest&, std::function<void(int)> frames)> script;
    Lines expected;
};

class LifecycleTable : public CoreTest, public ::testing::WithParamInterface<LifecycleCase> {};

TEST_P(LifecycleTable, CallbacksInOrder) {
    const LifecycleCase& c = GetParam();
    auto frames = [this](int n) {
        for (int i = 0; i < n; ++i) {
            // The marker goes in before the frame runs. Lines ahead of the first marker therefore
            // come straight from the script's calls; after a marker come that frame's lines, then
            // those of calls made before the next one.
            Note("--frame");
            engine.Frame(step);
        }
    };
    c.script(*this, frames);
    EXPECT_EQ(TakeJournal(), c.expected);
}

const Lines fullFrame = {"A:FixedUpdate", "A:Update", "A:LateUpdate"};

Lines Concat(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

INSTANTIATE_TEST_SUITE_P(
    Core, LifecycleTable,
    ::testing::Values(
        LifecycleCase{"CreatedActive",
                      [](CoreTest&, auto frames) {
                          // Awake and OnEnable run inside AddComponent, ahead of the first marker.
                          // Start waits for the frame, precedes FixedUpdate and is missing from
                          // the second frame.
                          GameObject::Create("A")->AddComponent<Recorder>();
                          frames(2);
                      },
                      Concat({{"A:Awake", "A:OnEnable", "--frame", "A:Start"}, fullFrame, {"--frame"}, fullFrame})},
        LifecycleCase{"CreatedInactiveThenActivated",
                      [](CoreTest&, auto frames) {
                          GameObject* go = GameObject::Create("A");
                          go->SetActive(false);
                          Recorder* r = go->AddComponent<Recorder>();
                          r->Write("CalledWhileInactive");  // methods work before Awake
                          frames(1);
                          // Waking happens inside SetActive, so Awake and OnEnable stand between
                          // the two markers and Start follows in the second frame.
                          go->SetActive(true);
                          frames(1);
                      },
                      Concat({{"A:CalledWhileInactive", "--frame", "A:Awake", "A:OnEnable", "--frame", "A:Start"},
                              fullFrame})},
        LifecycleCase{"DisabledBeforeWakingThenEnabled",
                      [](CoreTest&, auto frames) {
                          Recorder* r = nullptr;
                          {
                              // The batch puts off waking until its scope closes, so
                              // SetEnabled(false) comes first. Awake then runs without OnEnable;
                              // OnEnable waits for SetEnabled(true), and Start for the frame after
                              // it.
                              ActivationBatch batch;
                              r = GameObject::Create("A")->AddComponent<Recorder>();
                              r->SetEnabled(false);
                          }
                          frames(1);
                          r->SetEnabled(true);
                          frames(1);
                      },
                      Concat({{"A:Awake", "--frame", "A:OnEnable", "--frame", "A:Start"}, fullFrame})},
        LifecycleCase{"DisabledAfterStartGetsNoCallbacks",
                      [](CoreTest&, auto frames) {
                          Recorder* r = GameObject::Create("A")->AddComponent<Recorder>();
                          frames(1);
                          r->SetEnabled(false);
                          frames(1);
                          // Enabling again gives OnEnable but no second Start.
                          r->SetEnabled(true);
                          frames(1);
                      },
                      Concat({{"A:Awake", "A:OnEnable", "--frame", "A:Start"}, fullFrame,
                              {"A:OnDisable", "--frame", "A:OnEnable", "--frame"}, fullFrame})},
        LifecycleCase{"ChildOfInactiveParent",
                      [](CoreTest&, auto frames) {
                          GameObject* parent = GameObject::Create("P");
                          parent->SetActive(false);
                          // A's own switch is on, but the inactive parent keeps it asleep;
                          // switching the parent wakes A and later disables it.
                          GameObject::Create("A", parent)->AddComponent<Recorder>();
                          frames(1);
                          parent->SetActive(true);
                          frames(1);
                          parent->SetActive(false);
                      },
                      Concat({{"--frame", "A:Awake", "A:OnEnable", "--frame", "A:Start"}, fullFrame,
                              {"A:OnDisable"}})},
        LifecycleCase{"DestroyWithDelay",
                      [](CoreTest&, auto frames) {
                          Recorder* r = GameObject::Create("A")->AddComponent<Recorder>();
                          // Drops the FixedUpdate, Update and LateUpdate lines; the other
                          // callbacks are still written.
                          r->logFrames = false;
                          Object::Destroy(r->gameObject(), 0.05f);
                          frames(2);  // t = 0.04: still there
                          Note("alive");
                          frames(2);  // t = 0.06: gone at the end of the frame
                      },
                      {"A:Awake", "A:OnEnable", "--frame", "A:Start", "--frame", "alive", "--frame", "A:OnDisable",
                       "A:OnDestroy", "--frame"}},
        LifecycleCase{"DestroyTwiceIsOnce",
                      [](CoreTest&, auto frames) {
                          Recorder* r = GameObject::Create("A")->AddComponent<Recorder>();
                          Object::Destroy(r->gameObject());
                          Object::Destroy(r->gameObject());
                          // The component is queued besides its object, yet it gets OnDisable and
                          // OnDestroy once. A request made before the frame also lets that whole
                          // frame run first, Start included.
                          Object::Destroy(r);
                          frames(2);
                      },
                      Concat({{"A:Awake", "A:OnEnable", "--frame", "A:Start"}, fullFrame,
                              {"A:OnDisable", "A:OnDestroy", "--frame"}})},
        LifecycleCase{"DestroyInsideUpdateWaitsForTheEndOfFrame",
                      [](CoreTest&, auto frames) {
                          Recorder* r = GameObject::Create("A")->AddComponent<Recorder>();
                          // LateUpdate of the same frame still runs; OnDisable and OnDestroy come
                          // after it.
                          r->onUpdate = [](Recorder& self) { Object::Destroy(self.gameObject()); };
                          frames(2);
                      },
                      Concat({{"A:Awake", "A:OnEnable", "--frame", "A:Start"}, fullFrame,
                              {"A:OnDisable", "A:OnDestroy", "--frame"}})},
        LifecycleCase{"DestroyParentTakesChildren",
                      [](CoreTest&, auto frames) {
                          Recorder* p = GameObject::Create("P")->AddComponent<Recorder>();
                          Recorder* c = GameObject::Create("C", p->gameObject())->AddComponent<Recorder>();
                          p->logFrames = c->logFrames = false;
                          // The whole subtree is disabled first, parent before child, and only
                          // then destroyed in the same order, so C gets OnDisable before P gets
                          // OnDestroy.
                          Object::Destroy(p->gameObject());
                          frames(1);
                      },
                      {"P:Awake", "P:OnEnable", "C:Awake", "C:OnEnable", "--frame", "P:Start", "C:Start",
                       "P:OnDisable", "C:OnDisable", "P:OnDestroy", "C:OnDestroy"}},
        LifecycleCase{"DestroyInactiveObject",
                      [](CoreTest&, auto frames) {
                          // Never awake: no OnDestroy. Awake then deactivated: OnDestroy without a second OnDisable.
                          GameObject* sleeper = GameObject::Create("S");
                          sleeper->SetActive(false);
                          sleeper->AddComponent<Recorder>();
                          Recorder* r = GameObject::Create("A")->AddComponent<Recorder>();
                          r->logFrames = false;
                          r->gameObject()->SetActive(false);
                          Object::Destroy(sleeper);
                          Object::Destroy(r->gameObject());
                          frames(1);
                      },
                      {"A:Awake", "A:OnEnable", "A:OnDisable", "--frame", "A:OnDestroy"}},
        LifecycleCase{"DestroyComponentOnly",
                      [](CoreTest&, auto frames) {
                          Recorder* r = GameObject::Create("A")->AddComponent<Recorder>();
                          r->logFrames = false;
                          Object::Destroy(r);
                          frames(1);
                          Note(GameObject::Find("A") ? "object stays" : "object gone");
                      },
                      {"A:Awake", "A:OnEnable", "--frame", "A:Start", "A:OnDisable", "A:OnDestroy", "object stays"}}),
    [](const ::testing::TestParamInfo<LifecycleCase>& info) { return std::string(info.param.name); });

class LifecycleTest : public CoreTest {};

TEST_F(LifecycleTest, StartRunsBeforeTheFirstFixedUpdateAndOnlyOnce) {
    Recorder* r = MakeRecorder("A");
    r->logFrames = false;
    int fixedBeforeStart = 0;
    bool started = false;
    r->onStart = [&](Recorder&) { started = true; };
    // Counts a fixed step only while started is false, so a single step ahead of Start makes the
    // count non-zero.
    r->onFixedUpdate = [&](Recorder&) { fixedBeforeStart += started ? 0 : 1; };
    Frames(3, 0.1f);  // five fixed steps per frame
    EXPECT_EQ(fixedBeforeStart, 0);
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "A:Start"), 1);
}

TEST_F(LifecycleTest, ObjectsCreatedDuringUpdateJoinNextFrame) {
    Recorder* spawner = MakeRecorder("Spawner");
    spawner->logFrames = false;
    std::vector<Recorder*> spawned;
    spawner->onUpdate = [&](Recorder&) {
        // Spawning once matters: a second batch in frame 2 would sit in spawned with value 0 and
        // fail the last check.
        if (Time::frameCount != 1) return;
        // Enough to reallocate the engine's lists while it iterates them.
        for (int i = 0; i < 200; ++i) {
            Recorder* r = MakeRecorder("S" + std::to_string(i));
            r->logFrames = false;
            r->value = 0;
            r->onUpdate = [](Recorder& self) { ++self.value; };
            spawned.push_back(r);
        }
    };
    Frames(1);
    for (Recorder* r : spawned) ASSERT_EQ(r->value, 0) << "no Update in the frame it was created";
    Frames(1);
    for (Recorder* r : spawned) EXPECT_EQ(r->value, 1);
}

TEST_F(LifecycleTest, ComponentAddedDuringCallbackWakesAtOnceAndStartsNextFrame) {
    Recorder* host = MakeRecorder("Host");
    host->logFrames = false;
    host->onUpdate = [](Recorder& self) {
        // Awake and OnEnable are written before logFrames can be cleared, since they run inside
        // AddComponent. Both recorders write the object's name, so the second Host:Start belongs
        // to the new one and comes in frame 2.
        if (Time::frameCount == 1) self.gameObject()->AddComponent<Recorder>()->logFrames = false;
    };
    Frames(2);
    EXPECT_EQ(TakeJournal(), (Lines{"Host:Awake", "Host:OnEnable", "Host:Start", "Host:Awake", "Host:OnEnable",
                                    "Host:Start"}));
}

TEST_F(LifecycleTest, DisablingALaterBehaviourDuringUpdateSkipsIt) {
    Recorder* first = MakeRecorder("First");
    Recorder* second = MakeRecorder("Second");
    // Gets both Start calls out of the way, so that none shows up in the measured frame.
    Frames(1);
    TakeJournal();
    first->logFrames = second->logFrames = true;
    first->onUpdate = [&](Recorder&) { second->SetEnabled(false); };
    // No time passes, so no fixed step runs and FixedUpdate is absent. First writes its Update
    // line before the hook disables Second, which then misses both Update and LateUpdate in this
    // frame.
    engine.Frame(0.0f);
    EXPECT_EQ(TakeJournal(), (Lines{"First:Update", "Second:OnDisable", "First:LateUpdate"}));
}

struct Armour : Behaviour {
    int plates = 1;
    // Copy of plates at the moment of Awake; -1 means Awake has not run.
    int platesSeenInAwake = -1;
    void Awake() override { platesSeenInAwake = plates; }
};

TEST_F(LifecycleTest, ActivationBatchWakesAfterFieldsAreSet) {
    Armour* a = nullptr;
    {
        // AddComponent inside the batch returns a sleeping Armour, so plates is 5 before Awake
        // reads it. Waking comes when the batch leaves scope, which is why the next checks stand
        // after the brace.
        ActivationBatch batch;
        a = GameObject::Create("Tank")->AddComponent<Armour>();
        a->plates = 5;
        EXPECT_FALSE(a->isAwake());
    }
    EXPECT_TRUE(a->isAwake());
    EXPECT_EQ(a->platesSeenInAwake, 5);
    // Without a batch, Awake runs inside AddComponent.
    Armour* b = GameObject::Create("Jeep")->AddComponent<Armour>();
    EXPECT_EQ(b->platesSeenInAwake, 1);
}

TEST_F(LifecycleTest, DelayedDestroyReachesInactiveObjectsAndPausedTimeHoldsIt) {
    Recorder* r = MakeRecorder("A");
    r->logFrames = false;
    r->gameObject()->SetActive(false);
    // Turns false once the object is destroyed, so it can be tested afterwards, where the raw
    // pointer must not be used.
    Ref<GameObject> go = r->gameObject();
    // Due at 0.25: two frames reach 0.2, five paused frames add nothing, and the last one reaches
    // 0.3. The object was awake before it was switched off, so it still gets OnDestroy.
    Object::Destroy(r->gameObject(), 0.25f);
    Frames(2);
    Time::timeScale = 0.0f;
    Frames(5);  // scaled time stands still at 0.2
    EXPECT_TRUE(go);
    Time::timeScale = 1.0f;
    Frames(1);
    EXPECT_FALSE(go);
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "A:OnDestroy"), 1);
}

TEST_F(LifecycleTest, DestroyImmediateRunsCallbacksNow) {
    Recorder* r = MakeRecorder("A");
    Ref<GameObject> go = r->gameObject();
    Object::DestroyImmediate(r->gameObject());
    EXPECT_FALSE(go);
    EXPECT_EQ(TakeJournal(), (Lines{"A:Awake", "A:OnEnable", "A:OnDisable", "A:OnDestroy"}));
    Frames(1);  // nothing left to update
    EXPECT_TRUE(Journal().empty());
}

TEST_F(LifecycleTest, TransformCannotBeDestroyedAlone) {
    ExpectCheckFailure("a Transform cannot be destroyed on its own");
    GameObject* go = GameObject::Create("A");
    // The request is refused with an error instead of being passed on to the object, so A is still
    // found after the frame.
    Object::Destroy(go->transform());
    Frames(1);
    EXPECT_NE(GameObject::Find("A"), nullptr);
    EXPECT_EQ(logs.Count(LogLevel::Error, "Transform"), 1u);
}

// Uses no fixture, because the engine has to end inside the test body for its shutdown to be seen.
TEST(EngineShutdown, DisablesAndDestroysEverythingThenClearsCurrent) {
    LogCapture logs;
    TakeJournal();
    {
        Engine engine;
        Recorder* r = GameObject::Create("A")->AddComponent<Recorder>();
        r->logFrames = false;
        GameObject* hidden = GameObject::Create("Hidden");
        hidden->SetActive(false);
        hidden->AddComponent<Recorder>();  // never awake: no callbacks at all
        engine.Frame(0.02f);
        // Removes the creation and first-frame lines, so what is read after the scope comes from
        // the engine's destruction alone.
        TakeJournal();
    }
    EXPECT_EQ(Engine::Current(), nullptr);
    EXPECT_EQ(TakeJournal(), (Lines{"A:OnDisable", "A:OnDestroy"}));
}

}  // namespace
}  // namespace fc::test
