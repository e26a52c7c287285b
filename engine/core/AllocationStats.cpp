#include "engine/core/AllocationStats.h"

#include <atomic>

namespace fc {

namespace {
std::atomic<std::uint64_t> allocationCount{0};
std::atomic<std::uint64_t> deallocationCount{0};
std::atomic<std::uint64_t> byteCount{0};
std::atomic<bool> counting{false};
}  // namespace

bool AllocationStats::enabled() { return counting.load(std::memory_order_relaxed); }
std::uint64_t AllocationStats::allocations() { return allocationCount.load(std::memory_order_relaxed); }
std::uint64_t AllocationStats::deallocations() { return deallocationCount.load(std::memory_order_relaxed); }
std::uint64_t AllocationStats::bytesAllocated() { return byteCount.load(std::memory_order_relaxed); }

void AllocationStats::RecordAllocation(std::uint64_t bytes) {
    if (!counting.load(std::memory_order_relaxed)) return;
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    byteCount.fetch_add(bytes, std::memory_order_relaxed);
}

void AllocationStats::RecordDeallocation() {
    if (!counting.load(std::memory_order_relaxed)) return;
    deallocationCount.fetch_add(1, std::memory_order_relaxed);
}

void AllocationStats::MarkEnabled() { counting.store(true, std::memory_order_relaxed); }

}  // namespace fc
