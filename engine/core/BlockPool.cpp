#include "engine/core/BlockPool.h"

#include <algorithm>
#include <new>

namespace fc {

namespace {

// Classes every 32 bytes up to 512 (objects and components are a few hundred
// bytes; tight classes keep a big scene compact), then powers of two.
constexpr std::size_t fineStep = 32;
constexpr std::size_t fineLimit = 512;
constexpr int fineClasses = static_cast<int>(fineLimit / fineStep);  // 32 .. 512
constexpr int coarseClasses = 5;                                     // 1 KiB .. 16 KiB
constexpr int sizeClasses = fineClasses + coarseClasses;
constexpr std::size_t slabBytes = 64 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

// One pool per thread, so no lock is taken (the engine allocates from the main
// thread; a block freed on another thread simply joins that thread's lists).
// Plain data, so the thread-local needs no constructor or destructor: its
// slabs outlive it, and objects freed by static destructors at exit find it
// still there.
struct Pool {
    FreeBlock* heads[sizeClasses];
    std::size_t freeCount;
};
thread_local Pool threadPool;

Pool& ThePool() { return threadPool; }

int ClassOf(std::size_t size) {
    if (size <= fineLimit) return static_cast<int>((std::max<std::size_t>(size, 1) + fineStep - 1) / fineStep) - 1;
    std::size_t block = fineLimit * 2;
    for (int c = fineClasses; c < sizeClasses; ++c, block *= 2) {
        if (size <= block) return c;
    }
    return -1;
}

std::size_t BlockSize(int sizeClass) {
    if (sizeClass < fineClasses) return fineStep * static_cast<std::size_t>(sizeClass + 1);
    return (fineLimit * 2) << (sizeClass - fineClasses);
}

// Blocks of a class are carved from slabs of 64 KiB (at least four blocks), so
// a scene's objects sit side by side in memory.
void Refill(Pool& pool, int sizeClass) {
    const std::size_t block = BlockSize(sizeClass);
    const std::size_t count = std::max<std::size_t>(4, slabBytes / block);
    auto* slab = static_cast<unsigned char*>(::operator new(block * count));
    for (std::size_t i = count; i-- > 0;) {
        auto* free = reinterpret_cast<FreeBlock*>(slab + i * block);
        free->next = pool.heads[sizeClass];
        pool.heads[sizeClass] = free;
    }
    pool.freeCount += count;
}

}  // namespace

void* BlockPool::Allocate(std::size_t size) {
    const int c = pooling ? ClassOf(size) : -1;
    if (c < 0) return ::operator new(size);
    Pool& pool = ThePool();
    if (!pool.heads[c]) Refill(pool, c);
    FreeBlock* block = pool.heads[c];
    pool.heads[c] = block->next;
    --pool.freeCount;
    return block;
}

void BlockPool::Free(void* block, std::size_t size) noexcept {
    if (!block) return;
    const int c = pooling ? ClassOf(size) : -1;
    if (c < 0) {
        ::operator delete(block);
        return;
    }
    Pool& pool = ThePool();
    auto* free = static_cast<FreeBlock*>(block);
    free->next = pool.heads[c];
    pool.heads[c] = free;
    ++pool.freeCount;
}

std::size_t BlockPool::freeBlocks() { return ThePool().freeCount; }

}  // namespace fc
