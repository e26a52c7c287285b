/*
 * Posts callbacks, some from other threads, and runs them with Drain on the test's own thread,
 * which plays the main thread. Drain returns how many callbacks it took, and the tests use that
 * number to show that none is lost, repeated or run early. The queue is shared by the whole
 * process, so the fixture empties it before and after each test.
 */
#include "engine/platform/LogCapture.h"
#include "engine/platform/MainThreadQueue.h"
#include "tests/support/TestExpectations.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace fc {
namespace {

class MainThreadQueueTest : public ::testing::Test {
protected:
    void SetUp() override { MainThreadQueue::Clear(); }
    // A callback left over may refer to locals of the finished test, so it must be dropped without
    // running.
    void TearDown() override { MainThreadQueue::Clear(); }
};

TEST_F(MainThreadQueueTest, DrainRunsInPostingOrderOnTheCallingThread) {
    std::vector<int> order;
    std::thread::id ranOn;
    std::thread poster([&] {
        for (int i = 0; i < 3; ++i) MainThreadQueue::Post([&order, i] { order.push_back(i); });
        MainThreadQueue::Post([&ranOn] { ranOn = std::this_thread::get_id(); });
    });
    // After the join all four posts are done, yet Post itself must not have run any of them.
    poster.join();
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(MainThreadQueue::Drain(), 4u);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(MainThreadQueue::Drain(), 0u);
}

TEST_F(MainThreadQueueTest, CallbacksPostedDuringADrainWaitForTheNextOne) {
    int runs = 0;
    // The callback posts itself again, so a Drain that also took new arrivals would never return.
    // The last post stays queued until TearDown drops it.
    std::function<void()> again = [&] {
        ++runs;
        MainThreadQueue::Post(again);
    };
    MainThreadQueue::Post(again);
    EXPECT_EQ(MainThreadQueue::Drain(), 1u);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(MainThreadQueue::Pending(), 1u);
    EXPECT_EQ(MainThreadQueue::Drain(), 1u);
    EXPECT_EQ(runs, 2);
}

TEST_F(MainThreadQueueTest, ThrowingCallbacksAreLoggedAndTheRestStillRun) {
    test::ExpectErrorLog("a posted callback threw");
    LogCapture capture;
    bool after = false;
    MainThreadQueue::Post([] { throw std::runtime_error("reward callback broke"); });
    // An int is not a std::exception, so stopping it takes a catch-all, and there is no message to
    // log.
    MainThreadQueue::Post([] { throw 42; });
    MainThreadQueue::Post([&] { after = true; });
    EXPECT_EQ(MainThreadQueue::Drain(), 3u);
    EXPECT_TRUE(after);
    EXPECT_EQ(capture.Count(LogLevel::Error, "reward callback broke"), 1u);
    EXPECT_EQ(capture.Count(LogLevel::Error, "non-standard exception"), 1u);
}

TEST_F(MainThreadQueueTest, EveryCallbackFromManyThreadsRunsExactlyOnce) {
    constexpr int threads = 8;
    constexpr int perThread = 500;
    std::atomic<bool> go{false};
    int sum = 0;  // touched only by the draining thread
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&] {
            while (!go) std::this_thread::yield();
            for (int i = 0; i < perThread; ++i) MainThreadQueue::Post([&sum] { ++sum; });
        });
    // Workers spin until now so that their posts overlap instead of running one thread after
    // another.
    go = true;
    std::size_t ran = 0;
    // Drain while workers are still posting, as the frame loop would.
    while (ran < std::size_t(threads * perThread)) ran += MainThreadQueue::Drain();
    for (auto& w : workers) w.join();
    // The loop ends once 4000 have run, so this must add nothing; a duplicate would push ran past
    // the total.
    ran += MainThreadQueue::Drain();
    EXPECT_EQ(ran, std::size_t(threads * perThread));
    EXPECT_EQ(sum, threads * perThread);
}

TEST_F(MainThreadQueueTest, ClearDropsPendingAndEmptyFunctionsAreIgnored) {
    bool ran = false;
    MainThreadQueue::Post([&] { ran = true; });
    MainThreadQueue::Post(std::function<void()>());
    EXPECT_EQ(MainThreadQueue::Pending(), 1u);
    MainThreadQueue::Clear();
    EXPECT_EQ(MainThreadQueue::Drain(), 0u);
    EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace fc
