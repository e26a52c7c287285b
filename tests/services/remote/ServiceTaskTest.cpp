/*
 * Pins down when and where ServiceTask continuations run, and which completion counts. Plain
 * continuations go to the worker thread, while main-thread ones wait in MainThreadQueue until a
 * drain. The fixture gives each test its own worker and empties the shared queue around it, so
 * leftovers cannot change a drain count.
 */
#include "services/remote/ServiceTask.h"

#include "RemoteTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace fc::test {
namespace {

class ServiceTaskTest : public ::testing::Test {
protected:
    void SetUp() override { MainThreadQueue::Clear(); }
    void TearDown() override { MainThreadQueue::Clear(); }

    // Held by shared_ptr so that a test can drop the fixture's reference while a task still
    // exists.
    std::shared_ptr<WorkerThread> worker = std::make_shared<WorkerThread>("Service client");
};

TEST_F(ServiceTaskTest, PlainContinuationRunsOnTheWorkerAfterCompletion) {
    ServiceTask<int> task(worker);
    std::atomic<int> seen{0};
    std::atomic<bool> onWorker{false};
    task.ContinueWith([&](ServiceTask<int> done) {
        onWorker = worker->OnWorkerThread();
        seen = done.Result();
    });
    // Gives a wrongly early continuation the chance to run, so the zero below is real evidence.
    worker->WaitIdle();
    EXPECT_EQ(seen, 0) << "ran before the task completed";
    task.SetResult(42);
    worker->WaitIdle();
    EXPECT_EQ(seen, 42);
    EXPECT_TRUE(onWorker);
}

TEST_F(ServiceTaskTest, ContinuationAddedAfterCompletionStillRunsButNeverInline) {
    ServiceTask<int> task(worker);
    task.SetResult(7);
    std::atomic<int> seen{0};
    task.ContinueWith([&](ServiceTask<int> done) { seen = done.Result(); });
    bool ranOnMain = false;
    task.ContinueWithOnMainThread([&](ServiceTask<int>) { ranOnMain = true; });
    EXPECT_FALSE(ranOnMain) << "a main-thread continuation must wait for the drain";
    // Waits for the worker before reading seen; ranOnMain needs no atomic because its continuation
    // runs in this thread's drain.
    worker->WaitIdle();
    EXPECT_EQ(seen, 7);
    MainThreadQueue::Drain();
    EXPECT_TRUE(ranOnMain);
}

TEST_F(ServiceTaskTest, MainThreadContinuationRunsOnlyInTheDrainOnTheDrainingThread) {
    ServiceTask<int> task(worker);
    std::thread::id ranOn;
    int value = 0;
    task.ContinueWithOnMainThread([&](ServiceTask<int> done) {
        ranOn = std::this_thread::get_id();
        value = done.Result();
    });
    // Completing on another thread and joining it shows that SetResult does not run the
    // continuation itself: value is still 0 until the drain sets it to 5.
    std::thread([&] { task.SetResult(5); }).join();
    EXPECT_EQ(value, 0);
    EXPECT_EQ(MainThreadQueue::Drain(), 1u);
    EXPECT_EQ(value, 5);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(ServiceTaskTest, TheFirstCompletionWins) {
    ServiceTask<int> succeeded(worker);
    succeeded.SetResult(3);
    succeeded.SetError("late failure");
    EXPECT_TRUE(succeeded.IsCompleted());
    EXPECT_FALSE(succeeded.IsFaulted());
    EXPECT_EQ(succeeded.Result(), 3);

    ServiceTask<int> failed(worker);
    failed.SetError("no network");
    // The late result is ignored, so Result() gives 0 rather than 9 and the error text stays.
    failed.SetResult(9);
    EXPECT_TRUE(failed.IsFaulted());
    EXPECT_EQ(failed.Result(), 0);
    EXPECT_EQ(failed.Error(), "no network");
}

TEST_F(ServiceTaskTest, PlainContinuationIsDroppedOnceTheWorkerIsGone) {
    ServiceTask<int> task(worker);
    bool ran = false;
    task.ContinueWith([&](ServiceTask<int>) { ran = true; });
    // The continuation is already registered at this point, so the test covers a worker lost
    // between registration and completion.
    worker.reset();
    task.SetResult(1);  // must not crash or run anywhere
    EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace fc::test
