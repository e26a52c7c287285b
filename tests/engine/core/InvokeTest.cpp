/*
 * Checks how a behaviour's methods run by name, either later through Invoke and InvokeRepeating or
 * at once through SendMessage and BroadcastMessage. Caller and Receiver register their methods in
 * Awake, so a name can be used as soon as AddComponent returns. The scheduling tests step
 * simulated time with Frames and mostly compare the frame numbers that Caller recorded. The
 * argument tests read the text a Receiver handler wrote, which shows both which handler ran and
 * what type of value reached it.
 */
#include "CoreTestSupport.h"
#include "tests/support/CaseName.h"

namespace fc::test {
namespace {

// Both methods write to one list, and the sign tells them apart: 7 is ComepleteDely in frame 7, -3
// is Other in frame 3. The list therefore shows order as well as timing.
class Caller : public Behaviour {
public:
    std::vector<int> calledAt;  // frame numbers
    void Awake() override {
        RegisterMethod("ComepleteDely", [this] { calledAt.push_back(Time::frameCount); });
        RegisterMethod("Other", [this] { calledAt.push_back(-Time::frameCount); });
    }
};

class InvokeTest : public CoreTest {
protected:
    Caller* caller = GameObject::Create("Caller")->AddComponent<Caller>();
};

TEST_F(InvokeTest, InvokeRunsOnceAfterTheDelay) {
    caller->Invoke("ComepleteDely", 1.0f);
    EXPECT_TRUE(caller->IsInvoking("ComepleteDely"));
    Frames(20);
    EXPECT_EQ(caller->calledAt, (std::vector<int>{10}));
    EXPECT_FALSE(caller->IsInvoking("ComepleteDely"));
}

TEST_F(InvokeTest, InvokeRepeatingKeepsItsRateAndCatchesUp) {
    caller->InvokeRepeating("ComepleteDely", 0.5f, 0.2f);
    Frames(10);  // t = 0.5, 0.7, 0.9
    EXPECT_EQ(caller->calledAt, (std::vector<int>{5, 7, 9}));
    caller->calledAt.clear();
    caller->CancelInvoke("ComepleteDely");
    // The clock stands at 1.0, so one frame to 1.1 covers calls due at 1.0, 1.025, 1.05, 1.075 and
    // 1.1. All five run in that frame instead of being dropped.
    caller->InvokeRepeating("ComepleteDely", 0.0f, 0.025f);
    engine.Frame(0.1f);  // due at 0, .025, .05, .075, .1 of the new start
    EXPECT_EQ(caller->calledAt.size(), 5u);
}

TEST_F(InvokeTest, CancelByNameLeavesOthers) {
    caller->Invoke("ComepleteDely", 0.3f);
    caller->Invoke("Other", 0.3f);
    caller->CancelInvoke("ComepleteDely");
    EXPECT_FALSE(caller->IsInvoking("ComepleteDely"));
    EXPECT_TRUE(caller->IsInvoking());
    Frames(5);
    EXPECT_EQ(caller->calledAt, (std::vector<int>{-3}));
}

TEST_F(InvokeTest, CancelAllStopsRepeatingCalls) {
    caller->InvokeRepeating("ComepleteDely", 0.1f, 0.1f);
    caller->Invoke("Other", 0.5f);
    Frames(2);
    caller->CancelInvoke();
    EXPECT_FALSE(caller->IsInvoking());
    Frames(5);
    EXPECT_EQ(caller->calledAt, (std::vector<int>{1, 2}));
}

// The object has been awake, so its methods are registered. Other is due at 0.1 and 0.3 and
// ComepleteDely at 0.2, which gives -1, 2, -3 although the object is off.
TEST_F(InvokeTest, AnInactiveObjectMayScheduleAndItsCallsRun) {
    caller->gameObject()->SetActive(false);
    caller->Invoke("ComepleteDely", 0.2f);
    caller->InvokeRepeating("Other", 0.1f, 0.2f);
    Frames(3);
    EXPECT_EQ(caller->calledAt, (std::vector<int>{-1, 2, -3}));
    EXPECT_TRUE(caller->IsInvoking("Other"));
}

TEST_F(InvokeTest, TimeScaleStretchesTheDelay) {
    // Each 0.1 s frame now adds 0.05 s of scaled time, so a delay of 1.0 ends in frame 20, not 10.
    Time::timeScale = 0.5f;
    caller->Invoke("ComepleteDely", 1.0f);
    Frames(30);
    EXPECT_EQ(caller->calledAt, (std::vector<int>{20}));
}

TEST_F(InvokeTest, UnknownMethodIsLoggedAndNotScheduled) {
    caller->Invoke("NoSuchMethod", 0.1f);
    caller->InvokeRepeating("NoSuchMethod", 0.1f, 0.1f);
    EXPECT_FALSE(caller->IsInvoking());
    EXPECT_EQ(logs.Count(LogLevel::Warning, "NoSuchMethod"), 2u);
}

TEST_F(InvokeTest, AdHocCallIsCancellableByName) {
    int calls = 0;
    // With a callable given, the name needs no registered method and serves as the key for
    // CancelInvoke.
    caller->Invoke("Pulse", 0.2f, [&] { ++calls; });
    caller->Invoke("Kept", 0.2f, [&] { calls += 10; });
    caller->CancelInvoke("Pulse");
    Frames(3);
    // 10 means that only Kept ran; had Pulse survived the cancel, the sum would be 11.
    EXPECT_EQ(calls, 10);
}

TEST_F(InvokeTest, ACallMayRescheduleItselfAndScheduleOthers) {
    int chain = 0;
    std::function<void()> step = [&] {
        // Calls 1 and 2 queue the next one and call 3 does not, so the chain ends by itself.
        if (++chain < 3) caller->Invoke("Chain", 0.1f, step);
        // Enough new entries to move the scheduler's storage during the call.
        for (int i = 0; i < 50; ++i) caller->Invoke("Filler", 100.0f, [] {});
    };
    caller->Invoke("Chain", 0.1f, step);
    Frames(5);
    EXPECT_EQ(chain, 3);
}

TEST_F(InvokeTest, RepeatingWithBadRateRunsOnce) {
    caller->InvokeRepeating("ComepleteDely", 0.1f, 0.0f);
    Frames(5);
    EXPECT_EQ(caller->calledAt, (std::vector<int>{1}));
    EXPECT_EQ(logs.Count(LogLevel::Warning, "rate"), 1u);
}

// ---- methods by name with arguments ----

class Receiver : public Behaviour {
public:
    std::string got;
    void TakeDamage(int amount) { got = "int " + std::to_string(amount); }
    void Awake() override {
        RegisterMethod("TakeDamage", &Receiver::TakeDamage);
        RegisterMethod("SetVolume", [this](float v) { got = "float " + std::to_string(v); });
        RegisterMethod("Toogle", [this](bool on) { got = on ? "bool on" : "bool off"; });
        RegisterMethod("Say", [this](const std::string& s) { got = "text " + s; });
        RegisterMethod("Ping", [this] { got = "none"; });
    }
};

struct ArgCase {
    const char* name;
    const char* method;
    MethodArg arg;
    std::string expected;  // empty: no receiver
};

class SendMessageTable : public CoreTest, public ::testing::WithParamInterface<ArgCase> {};

TEST_P(SendMessageTable, ConvertsWhereSensible) {
    GameObject* go = GameObject::Create("Target");
    Receiver* r = go->AddComponent<Receiver>();
    const int called = go->SendMessage(GetParam().method, GetParam().arg);
    EXPECT_EQ(r->got, GetParam().expected);
    EXPECT_EQ(called, GetParam().expected.empty() ? 0 : 1);
}

// 2.6 rounds to 3 rather than being cut to 2, and 2 prints as 2.000000 because std::to_string
// writes six decimals. A number is not turned into text: Say exists but does not take 3, and the
// result is the same as for a missing method.
INSTANTIATE_TEST_SUITE_P(Core, SendMessageTable,
                         ::testing::Values(ArgCase{"IntToInt", "TakeDamage", MethodArg(25), "int 25"},
                                           ArgCase{"FloatRoundsToInt", "TakeDamage", MethodArg(2.6f), "int 3"},
                                           ArgCase{"IntToFloat", "SetVolume", MethodArg(2), "float 2.000000"},
                                           ArgCase{"BoolToBool", "Toogle", MethodArg(true), "bool on"},
                                           ArgCase{"TextToText", "Say", MethodArg("hello"), "text hello"},
                                           ArgCase{"IgnoredByNoArgument", "Ping", MethodArg(7), "none"},
                                           ArgCase{"IntIsNoText", "Say", MethodArg(3), ""},
                                           ArgCase{"NoSuchMethod", "Missing", MethodArg(), ""}),
                         fc::test::CaseName());

TEST_F(CoreTest, SendMessageReachesEveryBehaviourAndLogsWithoutReceiver) {
    GameObject* go = GameObject::Create("Target");
    Receiver* a = go->AddComponent<Receiver>();
    Receiver* b = go->AddComponent<Receiver>();
    b->SetEnabled(false);  // by-name calls ignore the enabled switch
    EXPECT_EQ(go->SendMessage("Ping"), 2);
    EXPECT_EQ(a->got, "none");
    EXPECT_EQ(b->got, "none");
    // Both sends find no method, but the third argument false keeps the second one quiet, so one
    // warning is counted.
    go->SendMessage("Nobody");
    go->SendMessage("Nobody", {}, false);
    EXPECT_EQ(logs.Count(LogLevel::Warning, "Nobody"), 1u);
}

TEST_F(CoreTest, BroadcastMessageReachesActiveDescendants) {
    GameObject* root = GameObject::Create("Root");
    Receiver* child = GameObject::Create("Child", root)->AddComponent<Receiver>();
    GameObject* off = GameObject::Create("Off", root);
    Receiver* hidden = off->AddComponent<Receiver>();
    // Switched off only after AddComponent, so hidden has already registered Say and is skipped
    // for being inactive, not for lacking the method.
    off->SetActive(false);
    EXPECT_EQ(root->BroadcastMessage("Say", MethodArg("go")), 1);
    EXPECT_EQ(child->got, "text go");
    EXPECT_EQ(hidden->got, "");
}

}  // namespace
}  // namespace fc::test
