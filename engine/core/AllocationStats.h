#pragma once

#include <cstdint>

namespace fc {

// Heap allocation counters for --stats and the benchmarks. Counting is done by
// replacement global operator new/delete in AllocationCounting.cpp; that file
// is linked into a program only when the program calls Enable() (which it
// defines), so ordinary builds keep the standard allocator. Under
// AddressSanitizer the replacements forward to malloc/free, which ASan still
// checks. Counters are process-wide and thread-safe; the thread that calls
// Enable() is the main thread, and its allocations are also counted apart
// from every other thread's (workers, the audio device's thread).
class AllocationStats {
public:
    // Links the counting operators in and starts counting; the calling thread
    // becomes the main thread.
    static void Enable();
    static bool enabled();

    static std::uint64_t allocations();    // calls to operator new (all forms), every thread
    static std::uint64_t mainThreadAllocations();
    static std::uint64_t otherThreadAllocations();
    static std::uint64_t deallocations();  // calls to operator delete with a non-null pointer
    static std::uint64_t bytesAllocated();

    // Used by AllocationCounting.cpp.
    static void RecordAllocation(std::uint64_t bytes);
    static void RecordDeallocation();
    static void MarkEnabled();
};

}  // namespace fc
