/*
 * Makes five allocations on a worker thread and one on the main thread, then checks by differences
 * in the running counts that they land in separate counters whose sum is the total.
 */
#include "engine/core/AllocationStats.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace fc::test {
namespace {

// Keeps the compiler from eliding a new/delete pair.
void* volatile sink = nullptr;

TEST(AllocationStats, AnotherThreadsAllocationsAreCountedApartFromTheMainThreads) {
    AllocationStats::Enable();
    std::thread worker;  // made before the counts are read: starting it allocates
    const auto mainBefore = AllocationStats::mainThreadAllocations();
    const auto otherBefore = AllocationStats::otherThreadAllocations();
    worker = std::thread([] {
        for (int i = 0; i < 5; ++i) {
            auto block = std::make_unique<int[]>(16);
            sink = block.get();
        }
    });
    worker.join();
    // Read after the join, so what starting the thread cost the main thread stays out of the exact
    // check for one allocation below.
    const auto mainAfterWorker = AllocationStats::mainThreadAllocations();
    EXPECT_GE(AllocationStats::otherThreadAllocations() - otherBefore, 5u);

    auto block = std::make_unique<int[]>(16);
    sink = block.get();
    EXPECT_EQ(AllocationStats::mainThreadAllocations() - mainAfterWorker, 1u);
    EXPECT_EQ(AllocationStats::allocations(),
              AllocationStats::mainThreadAllocations() + AllocationStats::otherThreadAllocations());
    EXPECT_GE(mainAfterWorker, mainBefore);
}

}  // namespace
}  // namespace fc::test
