// Replacement global operator new/delete that feed AllocationStats. They
// forward to malloc/free, so AddressSanitizer (which intercepts those) still
// checks every block; only its new/delete pairing check is lost.
#include "engine/core/AllocationStats.h"

#include <cstdlib>
#include <new>

namespace {

// Shared by the unaligned forms of new. A zero size becomes 1 because malloc(0) may return null,
// which would look like a failure here. On failure the new-handler gets a chance to release memory
// and the loop tries again; with no handler installed, bad_alloc ends it.
void* Allocate(std::size_t size) {
    if (size == 0) size = 1;
    for (;;) {
        if (void* p = std::malloc(size)) {
            // Recorded only once malloc has succeeded, so failed tries are not counted; a
            // zero-byte request counts as 1 byte.
            fc::AllocationStats::RecordAllocation(size);
            return p;
        }
        // Fetched anew on each round, since a handler may install another one or remove itself.
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
    const std::size_t align = static_cast<std::size_t>(alignment);
    if (size == 0) size = 1;
    for (;;) {
        void* p = nullptr;
        // posix_memalign rejects alignments smaller than a pointer, so a request for 4 is raised
        // to 8 on a 64-bit machine. Its blocks are released with plain free, which lets Release
        // serve both allocators.
        if (posix_memalign(&p, align < sizeof(void*) ? sizeof(void*) : align, size) == 0) {
            fc::AllocationStats::RecordAllocation(size);
            return p;
        }
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

void Release(void* p) noexcept {
    // Deleting null is legal and matches no recorded allocation, so it must not be counted.
    if (!p) return;
    fc::AllocationStats::RecordDeallocation();
    std::free(p);
}

}  // namespace

// Defined beside the operators, so a program that calls it also links the replacements in this
// object file.
void fc::AllocationStats::Enable() { MarkEnabled(); }

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
// The nothrow forms must turn every exception into null, including one thrown by the new-handler;
// letting it escape a noexcept function would end the program.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    try {
        return AllocateAligned(size, alignment);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    try {
        return AllocateAligned(size, alignment);
    } catch (...) {
        return nullptr;
    }
}

// Every form of delete ends in Release; the size and alignment arguments are dropped because free
// needs neither.
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { Release(p); }
