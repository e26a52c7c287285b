#pragma once

#include <cstddef>

namespace fc {

// Free lists of memory blocks by size class (every 32 bytes up to 512, then
// powers of two to 16 KiB; larger requests go to the heap directly), carved
// from 64 KiB slabs. Routine frames, game objects, components and their small
// vectors are allocated here: a block, once freed, waits for the next request
// of its class, so a steady rate of spawning, destroying and starting routines
// allocates nothing, and a scene of thousands of objects sits compactly in
// memory without the heap sorting thousands of freed chunks. Blocks are never
// handed back to the heap. Each thread has its own lists (no locks); a block
// may be freed on another thread than the one that took it.
//
// Under AddressSanitizer every request goes to the heap, so a use after free
// is still caught.
class BlockPool {
public:
    static void* Allocate(std::size_t size);
    // `size` as given to Allocate.
    static void Free(void* block, std::size_t size) noexcept;
    // Blocks waiting in this thread's free lists.
    static std::size_t freeBlocks();
    static constexpr bool pooling =
#if defined(__SANITIZE_ADDRESS__)
        false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
        false;
#else
        true;
#endif
#else
        true;
#endif
};

// A standard allocator over the BlockPool, for the small vectors every object
// has (its components, its children).
template <typename T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() = default;
    template <typename U>
    PoolAllocator(const PoolAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(BlockPool::Allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { BlockPool::Free(p, n * sizeof(T)); }
    template <typename U>
    bool operator==(const PoolAllocator<U>&) const noexcept { return true; }
};

}  // namespace fc
