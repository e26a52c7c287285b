#include "engine/platform/WorkerThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fc {
namespace {

using namespace std::chrono_literals;

TEST(WorkerThreadTest, RunsTasksOffTheCallingThreadInDueThenPostingOrder) {
    WorkerThread worker{"Test"};
    std::mutex mutex;
    std::vector<std::string> order;
    std::vector<std::thread::id> threads;
    auto note = [&](const char* what) {
        return [&, what] {
            std::lock_guard lock(mutex);
            order.push_back(what);
            threads.push_back(std::this_thread::get_id());
        };
    };
    worker.Post(note("late"), 40ms);
    worker.Post(note("first"));
    worker.Post(note("second"));
    worker.WaitIdle();  // waits for the delayed one too
    const std::vector<std::string> expected = {"first", "second", "late"};
    EXPECT_EQ(order, expected);
    for (std::thread::id id : threads) EXPECT_NE(id, std::this_thread::get_id());
}

TEST(WorkerThreadTest, TasksPostedByTasksAreWaitedFor) {
    WorkerThread worker{"Test"};
    std::atomic<int> ran{0};
    worker.Post([&] {
        worker.Post([&] { ++ran; }, 10ms);
        ++ran;
    });
    worker.WaitIdle();
    EXPECT_EQ(ran.load(), 2);
}

TEST(WorkerThreadTest, StopDropsWhatHasNotRunAndLaterPosts) {
    std::atomic<bool> ran{false};
    WorkerThread worker{"Test"};
    worker.Post([&] { ran = true; }, 10s);
    worker.Stop();  // returns without waiting ten seconds
    worker.Post([&] { ran = true; });
    worker.WaitIdle();
    EXPECT_FALSE(ran.load());
}

TEST(WorkerThreadTest, AWorkerDeletedFromItsOwnTaskFinishesThatTask) {
    // As when the last owner of a service lets go of it inside a callback.
    auto* worker = new WorkerThread("Test");
    // Shared: the task may still be inside set_value when the test goes on.
    auto finished = std::make_shared<std::promise<void>>();
    std::future<void> done = finished->get_future();
    worker->Post([worker, finished] {
        delete worker;
        finished->set_value();
    });
    EXPECT_EQ(done.wait_for(5s), std::future_status::ready);
}

}  // namespace
}  // namespace fc
