#include "RewindTestSupport.h"

#include "engine/core/SceneManager.h"
#include "game/rewind/CircularBuffer.h"

#include <memory>
#include <vector>

namespace fc::test {
namespace {

using CircularBufferTest = RewindTest;

struct CapacityCase {
    float step;
    float span;
    int capacity;
};

// Rounded, not truncated: a slot short and the oldest moment would read as the newest.
TEST_F(CircularBufferTest, CapacityIsTheSpanOverTheStepRounded) {
    const CapacityCase cases[] = {{0.02f, 12.0f, 600}, {1.0f / 60.0f, 12.0f, 720}, {0.03f, 12.0f, 400},
                                  {0.02f, 5.0f, 250},  {1.0f / 60.0f, 5.0f, 300},  {0.03f, 5.0f, 167}};
    for (const CapacityCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step << " span " << c.span);
        Time::fixedDeltaTime = c.step;
        RewindManager* manager = MakeManager(c.span);
        CircularBuffer<int> buffer;
        EXPECT_EQ(buffer.capacity(), c.capacity);
        EXPECT_NEAR(buffer.recordsPerSecond(), 1.0 / c.step, 1e-3);
        Object::DestroyImmediate(manager->gameObject());
    }
    ExpectNoProblems();
}

struct IndexCase {
    int written;    // records 1..written, one per step
    float seconds;  // asked for
    int record;     // the record found
    bool exists;    // a record of that moment is kept
};

TEST_F(CircularBufferTest, TheRecordSomeSecondsAgo) {
    MakeManager(12.0f);
    const IndexCase cases[] = {
        {600, 0.0f, 600, true},    // the newest
        {600, 1.0f, 551, true},    // 49 slots back at 50 records a second
        {600, 11.99f, 1, true},    // just under the span: the oldest kept
        {600, 13.0f, 1, false},    // beyond the span: the oldest, never a slot outside
        {600, -1.0f, 600, true},   // below 0: the newest
        {650, 0.0f, 650, true},    // after the wrap at 13 s
        {650, 1.0f, 601, true},
        {650, 12.0f, 51, true},    // the first second has been overwritten
        {100, 5.0f, 1, false},     // beyond what was written: the oldest written
        {100, 1.98f, 2, true},
    };
    for (const IndexCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.written << " written, " << c.seconds << " s ago");
        CircularBuffer<int> buffer;
        for (int r = 1; r <= c.written; ++r) buffer.WriteLastValue(r);
        EXPECT_EQ(buffer.ReadFromBuffer(c.seconds), c.record);
        const int index = buffer.CalculateIndex(c.seconds);
        EXPECT_GE(index, 0);
        EXPECT_LT(index, buffer.capacity());
        int found = -1;
        EXPECT_EQ(buffer.TryReadFromBuffer(c.seconds, found), c.exists);
        if (c.exists) {
            EXPECT_EQ(found, c.record);
        }
    }
    ExpectNoProblems();
}

TEST_F(CircularBufferTest, BeforeAnyWriteThereIsNoRecord) {
    MakeManager();
    CircularBuffer<RewindAbstract::TransformValues> buffer;
    RewindAbstract::TransformValues value;
    value.scale = Vector3::one;
    EXPECT_FALSE(buffer.TryReadLastValue(value));
    EXPECT_FALSE(buffer.TryReadFromBuffer(0.0f, value));
    EXPECT_EQ(buffer.CalculateIndex(0.0f), -1);
    EXPECT_EQ(buffer.ReadFromBuffer(1.0f).scale, Vector3::zero);  // the default record, for callers who ask
    buffer.MoveLastBufferPosition(1.0f);
    EXPECT_EQ(buffer.recordCount(), 0);
}

TEST_F(CircularBufferTest, TheSameIndexFlagComparesWithThePreviousRead) {
    MakeManager();
    CircularBuffer<int> buffer;
    for (int r = 1; r <= 10; ++r) buffer.WriteLastValue(r);
    bool same = true;
    EXPECT_EQ(buffer.ReadFromBuffer(0.1f, same), 6);
    EXPECT_FALSE(same);
    EXPECT_EQ(buffer.ReadFromBuffer(0.1f, same), 6);
    EXPECT_TRUE(same);
    EXPECT_EQ(buffer.ReadFromBuffer(0.0f), 10);  // the plain form leaves the flag's memory alone
    EXPECT_EQ(buffer.ReadFromBuffer(0.1f, same), 6);
    EXPECT_TRUE(same);
}

TEST_F(CircularBufferTest, MovingBackMakesThatRecordTheNewestAndRecordingGoesOnFromIt) {
    MakeManager();
    CircularBuffer<int> buffer;
    for (int r = 1; r <= 100; ++r) buffer.WriteLastValue(r);
    buffer.MoveLastBufferPosition(1.0f);
    EXPECT_EQ(buffer.recordCount(), 51);
    int newest = 0;
    ASSERT_TRUE(buffer.TryReadLastValue(newest));
    EXPECT_EQ(newest, 51);
    buffer.WriteLastValue(1000);
    EXPECT_EQ(buffer.ReadFromBuffer(0.0f), 1000);
    EXPECT_EQ(buffer.ReadFromBuffer(0.02f + 0.001f), 51);
    // Back before the first record: nothing is left.
    buffer.MoveLastBufferPosition(5.0f);
    EXPECT_EQ(buffer.recordCount(), 0);
    EXPECT_FALSE(buffer.TryReadLastValue(newest));
}

TEST_F(CircularBufferTest, NoWritesWhileTrackingIsOff) {
    RewindManager* manager = MakeManager();
    CircularBuffer<int> buffer;
    buffer.WriteLastValue(1);
    manager->SetTrackingEnabled(false);
    buffer.WriteLastValue(2);
    EXPECT_EQ(buffer.recordCount(), 1);
    EXPECT_EQ(buffer.ReadFromBuffer(0.0f), 1);
}

TEST_F(CircularBufferTest, WithoutAManagerItSaysHowToSetItUpAndStaysUnusable) {
    ExpectErrorLog("set it up in the start-up callback");
    CircularBuffer<int> buffer;
    EXPECT_FALSE(buffer.usable());
    buffer.WriteLastValue(3);
    EXPECT_EQ(buffer.recordCount(), 0);
    EXPECT_EQ(logs.Count(LogLevel::Error, "set it up in the start-up callback"), 1u);
    EXPECT_EQ(RewindManager::BuffersRestore().listenerCount(), 0u);
}

// Every buffer joins the broadcast and leaves it with its object: after a
// scene reload only the new scene's buffers are told, and the manager's
// Instance goes with its manager.
TEST_F(CircularBufferTest, TheBroadcastHoldsOnlyLiveBuffers) {
    SceneManager::RegisterScene("Track", [this](Scene&) {
        MakeTracked("Crate");
        MakeManager();
    });
    SceneManager::LoadScene("Track");
    Steps(2);
    ASSERT_NE(RewindManager::Instance(), nullptr);
    const std::size_t perScene = RewindManager::BuffersRestore().listenerCount();
    EXPECT_EQ(perScene, 2u);  // active flag and transform
    Steps(30);

    SceneManager::LoadScene("Track");
    Steps(30);
    EXPECT_EQ(RewindManager::BuffersRestore().listenerCount(), perScene);
    RewindManager::Instance()->StartRewindTimeBySeconds(0.3f);
    Steps(1);
    RewindManager::Instance()->StopRewindTimeBySeconds();  // tells only live buffers (ASan watches)
    Steps(1);

    Object::DestroyImmediate(GameObject::Find("Crate"));
    EXPECT_EQ(RewindManager::BuffersRestore().listenerCount(), 0u);
    Object::DestroyImmediate(GameObject::Find("RewindManager"));
    EXPECT_EQ(RewindManager::Instance(), nullptr);
    ExpectNoProblems();
}

}  // namespace
}  // namespace fc::test
