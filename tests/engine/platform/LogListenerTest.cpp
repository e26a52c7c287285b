#include "engine/platform/Log.h"
#include "engine/platform/LogCapture.h"
#include "engine/platform/LogListener.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fc {
namespace {

TEST(LogListenerTest, HearsEveryLineWhileItLivesAndNothingAfter) {
    LogCapture quiet;
    std::vector<std::string> heard;
    {
        LogListener listener([&heard](LogLevel level, std::string_view text) {
            heard.push_back(std::string(Log::LevelName(level)) + ":" + std::string(text));
        });
        Log::Debug("below the minimum level");
        Log::Warning("two\nlines");
    }
    Log::Warning("after");
    EXPECT_EQ(heard, (std::vector<std::string>{"Debug:below the minimum level", "Warning:two\\nlines"}));
}

// The listener logs from its own callback: that line reaches the log (and
// the tests' captures) but no listener, so a watcher whose line would match
// its own pattern cannot loop.
TEST(LogListenerTest, ALineWrittenByAListenerReachesTheLogButNoListener) {
    LogCapture capture;
    int calls = 0;
    int otherCalls = 0;
    LogListener echo([&calls](LogLevel, std::string_view text) {
        ++calls;
        if (text.find("missing") != std::string_view::npos) Log::Warning("echo: missing again");
    });
    LogListener other([&otherCalls](LogLevel, std::string_view) { ++otherCalls; });
    Log::Warning("state missing");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(otherCalls, 1);
    EXPECT_EQ(capture.Count(LogLevel::Warning, "echo: missing again"), 1u);
}

// Runs after the log's lock is released: a listener that takes a lock the
// logging thread holds elsewhere, or logs from a worker it waits for, does
// not dead-lock.
TEST(LogListenerTest, CallbacksRunOutsideTheLogLock) {
    LogCapture quiet;
    std::atomic<int> heardFromWorker{0};
    LogListener listener([&heardFromWorker](LogLevel, std::string_view text) {
        if (text == "main") {
            std::thread worker([] { Log::Info("worker"); });
            worker.join();  // would hang if the main thread still held the log's lock
        } else if (text == "worker") {
            ++heardFromWorker;
        }
    });
    Log::Info("main");
    // The worker's line is written from inside the main thread's listener
    // call, but on another thread, so it is heard.
    EXPECT_EQ(heardFromWorker.load(), 1);
}

TEST(LogListenerTest, LinesFromManyThreadsAreAllHeard) {
    LogCapture quiet;
    std::mutex mutex;
    int heard = 0;
    LogListener listener([&](LogLevel, std::string_view) {
        std::lock_guard lock(mutex);
        ++heard;
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 50; ++i) Log::Info("line");
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(heard, 200);
}

}  // namespace
}  // namespace fc
