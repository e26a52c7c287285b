/*
 * Holds the process-wide allocation counters and the switch that gates them. MarkEnabled flags the
 * calling thread and turns counting on; until then RecordAllocation and RecordDeallocation return
 * without touching a counter. Relaxed ordering is enough because each counter stands alone and
 * publishes no other data.
 */
#include "engine/core/AllocationStats.h"

#include <atomic>

namespace fc {

namespace {
std::atomic<std::uint64_t> mainAllocationCount{0};
std::atomic<std::uint64_t> otherAllocationCount{0};
std::atomic<std::uint64_t> deallocationCount{0};
std::atomic<std::uint64_t> byteCount{0};
std::atomic<bool> counting{false};
// Trivially initialised, so reading it from operator new needs no guard.
thread_local bool onMainThread = false;
}  // namespace

bool AllocationStats::enabled() { return counting.load(std::memory_order_relaxed); }
// Adds two separate loads, so while other threads allocate the sum is not a snapshot of one
// instant.
std::uint64_t AllocationStats::allocations() { return mainThreadAllocations() + otherThreadAllocations(); }
std::uint64_t AllocationStats::mainThreadAllocations() { return mainAllocationCount.load(std::memory_order_relaxed); }
std::uint64_t AllocationStats::otherThreadAllocations() { return otherAllocationCount.load(std::memory_order_relaxed); }
std::uint64_t AllocationStats::deallocations() { return deallocationCount.load(std::memory_order_relaxed); }
std::uint64_t AllocationStats::bytesAllocated() { return byteCount.load(std::memory_order_relaxed); }

void AllocationStats::RecordAllocation(std::uint64_t bytes) {
    if (!counting.load(std::memory_order_relaxed)) return;
    (onMainThread ? mainAllocationCount : otherAllocationCount).fetch_add(1, std::memory_order_relaxed);
    byteCount.fetch_add(bytes, std::memory_order_relaxed);
}

// Blocks obtained before counting began are counted here when freed later, so this total can
// exceed allocations().
void AllocationStats::RecordDeallocation() {
    if (!counting.load(std::memory_order_relaxed)) return;
    deallocationCount.fetch_add(1, std::memory_order_relaxed);
}

void AllocationStats::MarkEnabled() {
    onMainThread = true;
    counting.store(true, std::memory_order_relaxed);
}

}  // namespace fc
