/*
 * Runs a RewindManager step by step, 50 to the second, and compares what it shows with positions
 * noted while it was recording. Objects made before the manager are tracked without a further
 * call; later ones are handed to AddObjectForTracking. The manager measures its history in seconds
 * while the buffers count records, so several tests check both and expect them to shrink together.
 * After a progressive rewind is started or moved, a step is run before the pose is read, whereas a
 * stop or an instant rewind is checked straight after the call.
 */
#include "RewindTestSupport.h"

#include "engine/physics/Rigidbody.h"

#include <vector>

namespace fc::test {
namespace {

// Walk gives the tests a trace to compare with. Entry i is the position after step i + 1, so after
// n steps the record k slots back from the newest equals xs[n - 1 - k].
class RewindManagerTest : public RewindTest {
protected:
    // The walker's x after each of `count` steps, in order.
    std::vector<float> Walk(const Component* walker, int count) {
        std::vector<float> xs;
        for (int i = 0; i < count; ++i) {
            Steps(1);
            xs.push_back(X(walker));
        }
        return xs;
    }
};

TEST_F(RewindManagerTest, TheHistoryGrowsUpToTheSpan) {
    struct Case {
        float played;
        float available;
    };
    // Below the span the history is as long as the time played; 20 s is past it, so the oldest
    // records have been overwritten and 12 s remain.
    for (const Case c : {Case{5.0f, 5.0f}, Case{20.0f, 12.0f}}) {
        SCOPED_TRACE(c.played);
        RewindManager* manager = MakeManager();
        Seconds(c.played);
        EXPECT_NEAR(manager->HowManySecondsAvailableForRewind(), c.available, 1e-3f);
        // Destroyed at once, so that the next case starts with an empty history and doesn't run
        // into the replacing of one manager by another.
        Object::DestroyImmediate(manager->gameObject());
    }
}

// The shown moment is the record of that many seconds ago; stopping makes it
// the newest, the history shrinks by the span rewound, and recording goes on
// from the moment shown (the walker walks on from there).
TEST_F(RewindManagerTest, AProgressiveRewindShowsThePastAndRecordingGoesOnFromIt) {
    GenericRewind* walker = MakeTracked("Walker");
    RewindManager* manager = MakeManager();
    const std::vector<float> xs = Walk(walker, 300);

    manager->StartRewindTimeBySeconds(2.0f);
    Steps(1);
    // The newest record counts as the first of the 100 that make up 2 s, which puts the oldest of
    // them 99 back, at xs[200].
    EXPECT_EQ(X(walker), xs[300 - 1 - 99]);  // 2 s at 50 a second is 99 records back
    // Moves the moment shown within the running rewind, with no stop or new start. Three steps
    // follow instead of one to show that the moment stays put, at xs[250], while time goes by.
    manager->SetTimeSecondsInRewind(1.0f);
    Steps(3);
    EXPECT_EQ(X(walker), xs[300 - 1 - 49]);
    EXPECT_NEAR(manager->HowManySecondsAvailableForRewind(), 6.0f, 1e-3f);  // no growth while rewinding

    manager->StopRewindTimeBySeconds();
    EXPECT_FALSE(manager->IsBeingRewinded());
    EXPECT_NEAR(manager->HowManySecondsAvailableForRewind(), 5.0f, 1e-3f);
    Steps(1);
    // Compared with a tolerance because the walker takes this step anew from the restored
    // position; it isn't read back from a record.
    EXPECT_NEAR(X(walker), xs[251], 1e-5f);  // one step on from the moment shown
    const CircularBuffer<RewindAbstract::TransformValues>& buffer = *walker->transformBuffer();
    EXPECT_EQ(buffer.ReadFromBuffer(0.0f).position.x, X(walker));
    // A whole number of steps reads one slot nearer the present (1 s is 49 back, not 50), so
    // slightly more than one step is asked for to reach the record before the newest.
    EXPECT_EQ(buffer.ReadFromBuffer(0.021f).position.x, xs[250]);
    // Of 300 records the 49 newer than the moment shown are dropped, which leaves 251; the step
    // since then adds one.
    EXPECT_EQ(buffer.recordCount(), 252);
    ExpectNoProblems();
}

TEST_F(RewindManagerTest, AStopWithoutARewindIsLoggedAndChangesNothing) {
    ExpectErrorLog("Rewind must be started before you try to stop it");
    GenericRewind* walker = MakeTracked("Walker");
    RewindManager* manager = MakeManager();
    Seconds(5.0f);
    // Noted before the refused stop: had it moved the buffer's position, the count or the newest
    // record would differ afterwards.
    const int records = walker->transformBuffer()->recordCount();
    const float newest = walker->transformBuffer()->ReadFromBuffer(0.0f).position.x;

    manager->StopRewindTimeBySeconds();
    EXPECT_EQ(logs.Count(LogLevel::Error, "Rewind must be started before you try to stop it"), 1u);
    EXPECT_NEAR(manager->HowManySecondsAvailableForRewind(), 5.0f, 1e-3f);
    EXPECT_EQ(walker->transformBuffer()->recordCount(), records);
    EXPECT_EQ(walker->transformBuffer()->ReadFromBuffer(0.0f).position.x, newest);
}

// Asked for 12 s after 5 s (a slider at its minimum): the check says so, the
// oldest moment is shown, and the history ends at 0, never below it.
TEST_F(RewindManagerTest, ARequestBeyondTheHistoryShowsItsOldestMoment) {
    ExpectErrorLog("Not enough stored tracked value");
    ExpectErrorLog("Parameter in StartRewindTimeBySeconds() must have positive value!!!");
    GenericRewind* walker = MakeTracked("Walker");
    RewindManager* manager = MakeManager();
    const std::vector<float> xs = Walk(walker, 250);

    manager->StartRewindTimeBySeconds(12.0f);
    EXPECT_EQ(logs.Count(LogLevel::Error, "Not enough stored tracked value"), 1u);
    // The request is cut to the history there is, and the rewind starts all the same. An instant
    // rewind treats the same excess differently: it refuses.
    EXPECT_NEAR(manager->rewindSeconds(), 5.0f, 1e-3f);
    Steps(1);
    EXPECT_EQ(X(walker), xs[0]);
    manager->StopRewindTimeBySeconds();
    EXPECT_EQ(manager->HowManySecondsAvailableForRewind(), 0.0f);
    // The moment shown stays as the newest record, so 0 s of history still means one record. The
    // 50 steps that follow therefore give 51, not 50.
    EXPECT_EQ(walker->transformBuffer()->recordCount(), 1);
    Steps(50);
    EXPECT_NEAR(manager->HowManySecondsAvailableForRewind(), 1.0f, 1e-3f);
    EXPECT_EQ(walker->transformBuffer()->recordCount(), 51);

    manager->StartRewindTimeBySeconds(-1.0f);
    EXPECT_EQ(logs.Count(LogLevel::Error, "must have positive value"), 1u);
    EXPECT_EQ(manager->rewindSeconds(), 0.0f);
    manager->StopRewindTimeBySeconds();
}

TEST_F(RewindManagerTest, AnInstantRewindJumpsBackOrRefusesMoreThanTheHistory) {
    ExpectErrorLog("Not enough stored tracked value");
    ExpectErrorLog("Parameter in RewindTimeBySeconds() must have positive value!!!");
    GenericRewind* walker = MakeTracked("Walker");
    RewindManager* manager = MakeManager();
    const std::vector<float> xs = Walk(walker, 250);

    // One second more than the 5 s recorded. Neither this call nor the negative one may move the
    // walker or shorten the history, which is checked once for both below.
    manager->InstantRewindTimeBySeconds(6.0f);
    EXPECT_EQ(logs.Count(LogLevel::Error, "Not enough stored tracked value"), 1u);
    manager->InstantRewindTimeBySeconds(-0.5f);
    EXPECT_EQ(logs.Count(LogLevel::Error, "Parameter in RewindTimeBySeconds() must have positive value!!!"), 1u);
    EXPECT_EQ(X(walker), xs.back());
    EXPECT_NEAR(manager->HowManySecondsAvailableForRewind(), 5.0f, 1e-3f);
    EXPECT_EQ(walker->transformBuffer()->recordCount(), 250);

    manager->InstantRewindTimeBySeconds(1.0f);
    // No step is run before this check: the jump has to be complete when the call returns. xs[200]
    // is record 201, hence the 201 records left.
    EXPECT_EQ(X(walker), xs[249 - 49]);
    EXPECT_NEAR(manager->HowManySecondsAvailableForRewind(), 4.0f, 1e-3f);
    EXPECT_EQ(walker->transformBuffer()->recordCount(), 201);
}

TEST_F(RewindManagerTest, RestartForgetsTheHistoryAndPausedTrackingKeepsIt) {
    MakeTracked("Walker");
    RewindManager* manager = MakeManager();
    Seconds(3.0f);
    manager->SetTrackingEnabled(false);
    Seconds(2.0f);
    EXPECT_NEAR(manager->HowManySecondsAvailableForRewind(), 3.0f, 1e-3f);
    // Started while tracking is still off, so that RestartTracking has three things to reset: the
    // running rewind, the tracking switch and the 3 s of history.
    manager->StartRewindTimeBySeconds(1.0f);
    Steps(1);
    manager->RestartTracking();
    EXPECT_FALSE(manager->IsBeingRewinded());
    EXPECT_TRUE(manager->TrackingEnabled());
    EXPECT_EQ(manager->HowManySecondsAvailableForRewind(), 0.0f);
    Seconds(1.0f);
    EXPECT_NEAR(manager->HowManySecondsAvailableForRewind(), 1.0f, 1e-3f);
}

// While a rewind shows it a body is kinematic: no gravity pulls it off the
// moment shown. When it stops the body falls on with the velocity it had then.
TEST_F(RewindManagerTest, ABodyIsHeldWhileRewindingAndLetGoWithTheVelocityOfTheMomentShown) {
    GenericRewind* crate = nullptr;
    {
        // Built by hand because the crate needs a body and velocity tracking. Its components and
        // flags are in place before the batch ends and before the manager is made.
        ActivationBatch batch;
        GameObject* go = GameObject::Create("Crate");
        go->transform()->SetPosition({0, 100, 0});
        go->AddComponent<Rigidbody>();
        crate = go->AddComponent<GenericRewind>();
        crate->trackTransform = true;
        crate->trackVelocity = true;
    }
    RewindManager* manager = MakeManager();
    auto* body = crate->GetComponent<Rigidbody>();
    Seconds(2.0f);
    // Copied before the rewind: once the stop has moved the newest record, 1 s ago means another
    // moment.
    const RewindAbstract::TransformValues then = crate->transformBuffer()->ReadFromBuffer(1.0f);

    manager->StartRewindTimeBySeconds(1.0f);
    Steps(10);
    EXPECT_TRUE(body->isKinematic());
    EXPECT_EQ(crate->transform()->position().y, then.position.y);
    manager->StopRewindTimeBySeconds();
    // Checked before another step runs, since the stop itself has to release the body and hand
    // back its velocity. The tolerance below covers a little more than one step of gravity, 9.81 *
    // 0.02 = 0.196.
    EXPECT_FALSE(body->isKinematic());
    // 50 steps of gravity: about 1 s of falling.
    EXPECT_NEAR(body->velocity().y, -9.81f * 1.0f, 0.25f);
    Steps(1);
    EXPECT_LT(crate->transform()->position().y, then.position.y);
    ExpectNoProblems();
}

TEST_F(RewindManagerTest, ADisabledManagerEndsItsRewind) {
    GenericRewind* crate = nullptr;
    {
        ActivationBatch batch;
        GameObject* go = GameObject::Create("Crate");
        go->AddComponent<Rigidbody>();
        crate = go->AddComponent<GenericRewind>();
        crate->trackTransform = true;
    }
    RewindManager* manager = MakeManager();
    Seconds(1.0f);
    manager->StartRewindTimeBySeconds(0.5f);
    Steps(2);
    // Without a body really held at this point, the checks after the manager is disabled would
    // pass for nothing. They run without a step in between, so the release can't wait for one.
    ASSERT_TRUE(crate->bodyHeld());
    manager->SetEnabled(false);
    EXPECT_FALSE(manager->IsBeingRewinded());
    EXPECT_FALSE(crate->bodyHeld());
    EXPECT_FALSE(crate->GetComponent<Rigidbody>()->isKinematic());
}

TEST_F(RewindManagerTest, AStartUpObjectDestroyedLaterIsDropped) {
    GenericRewind* a = MakeTracked("A");
    MakeTracked("B");
    RewindManager* manager = MakeManager();
    Seconds(1.0f);
    EXPECT_EQ(manager->trackedCount(), 2);
    Object::Destroy(a->gameObject());
    Seconds(1.0f);
    EXPECT_EQ(manager->trackedCount(), 1);
    // A was destroyed a second ago, so 1.5 s leads back to a time when it was still there. The
    // rewind has to pass over it without touching the dead object.
    manager->StartRewindTimeBySeconds(1.5f);
    Steps(2);
    manager->StopRewindTimeBySeconds();
    ExpectNoProblems();
}

TEST_F(RewindManagerTest, ASecondManagerReplacesTheFirst) {
    // Held by Ref because the first manager is destroyed during the test, and a Ref can be asked
    // whether its object still exists. Only the component goes; the object that carried it stays.
    const Ref<RewindManager> first = MakeManager();
    const Ref<GameObject> firstObject = first->gameObject();
    RewindManager* second = MakeManager();
    EXPECT_EQ(RewindManager::Instance(), second);
    Steps(1);
    EXPECT_FALSE(first);
    ASSERT_TRUE(firstObject);
    EXPECT_EQ(firstObject->GetComponent<RewindManager>(), nullptr);
    EXPECT_EQ(RewindManager::Instance(), second);
}

// ---------------------------------------------------------------- later-added objects

struct LateCase {
    RewindManager::OutOfBoundsBehaviour behaviour;
    // False means that the object itself is destroyed, not merely taken off the manager's count.
    bool kept;
};

// Switched off after being added: kept and switched back on by a rewind to a
// moment it was on (Disable), or dropped and destroyed at the next step (DisableDestroy).
TEST_F(RewindManagerTest, ALaterAddedObjectSwitchedOff) {
    for (const LateCase c : {LateCase{RewindManager::OutOfBoundsBehaviour::Disable, true},
                              LateCase{RewindManager::OutOfBoundsBehaviour::DisableDestroy, false}}) {
        SCOPED_TRACE(static_cast<int>(c.behaviour));
        RewindManager* manager = MakeManager();
        Seconds(1.0f);
        GenericRewind* spawned = MakeTracked("Spawned");
        manager->AddObjectForTracking(spawned, c.behaviour);
        manager->AddObjectForTracking(spawned, c.behaviour);  // twice: tracked once
        Seconds(1.0f);
        EXPECT_EQ(manager->trackedCount(), 1);
        EXPECT_TRUE(spawned->IsManagerTrackingActiveState());
        // Taken while the object surely exists: in the DisableDestroy case it is gone after the
        // wait, and spawned must not be used from then on.
        const Ref<GameObject> object = spawned->gameObject();
        object->SetActive(false);
        Seconds(0.5f);
        EXPECT_EQ(static_cast<bool>(object), c.kept);
        EXPECT_EQ(manager->trackedCount(), c.kept ? 1 : 0);
        if (c.kept) {
            // The object was added 1.5 s ago and switched off 0.5 s ago, so 1 s back lies in the
            // stretch when it was on.
            manager->StartRewindTimeBySeconds(1.0f);
            Steps(1);
            EXPECT_TRUE(object->activeSelf());
            manager->StopRewindTimeBySeconds();
            Steps(1);
            EXPECT_TRUE(object->activeSelf());
            Object::DestroyImmediate(object.get());
        }
        Object::DestroyImmediate(manager->gameObject());
    }
    ExpectNoProblems();
}

// Rewound to before it existed, an object added later is off, and its
// transform stays as it is (no zero pose from slots never written).
TEST_F(RewindManagerTest, ALaterAddedObjectRewoundToBeforeItExistedIsOffWithItsTransformKept) {
    RewindManager* manager = MakeManager();
    Seconds(3.0f);
    GenericRewind* spawned = MakeTracked("Spawned");
    spawned->transform()->SetPosition({5, 1, 2});
    spawned->transform()->SetLocalScale({2, 2, 2});
    manager->AddObjectForTracking(spawned, RewindManager::OutOfBoundsBehaviour::Disable);
    Seconds(1.0f);
    const Vector3 present = spawned->transform()->position();

    // The manager has 4 s of history but the object only the last one, so 2 s is a valid request
    // that lies a second before the object's first record.
    manager->StartRewindTimeBySeconds(2.0f);
    Steps(1);
    EXPECT_FALSE(spawned->gameObject()->activeSelf());
    EXPECT_EQ(spawned->transform()->position(), present);
    EXPECT_EQ(spawned->transform()->localScale(), Vector3(2, 2, 2));
    // Back inside the object's own second: it is switched on again and its transform follows the
    // records, with x behind the present because the walker moves towards larger x.
    manager->SetTimeSecondsInRewind(0.5f);
    Steps(1);
    EXPECT_TRUE(spawned->gameObject()->activeSelf());
    EXPECT_LT(spawned->transform()->position().x, present.x);
    manager->SetTimeSecondsInRewind(2.0f);
    Steps(1);
    manager->StopRewindTimeBySeconds();
    // Its history before the moment rewound to is gone: off from here on
    // until it is switched on again.
    Steps(5);
    EXPECT_FALSE(spawned->gameObject()->activeSelf());
    // The stop went back past the first record and emptied the buffer, so these are the five steps
    // since. Recording of the active flag goes on while the object is off.
    EXPECT_EQ(spawned->activeStateBuffer()->recordCount(), 5);
    ExpectNoProblems();
}

}  // namespace
}  // namespace fc::test
