// Replaces every form of the global operator new and delete. Plain and nothrow forms use
// malloc; the aligned forms use the C library's aligned allocator, which on Windows has its own
// release function.
#include "counting_allocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(_WIN32)
#include <malloc.h>
#endif

namespace {

// Relaxed order is enough for these totals, since no other data is passed between threads through
// them. Both start from a constant, so allocations made before main are counted correctly.
std::atomic<std::size_t> heapOperations{0};
std::atomic<std::size_t> audioCallHeapOperations{0};
// One flag per thread: what other threads allocate during an audio call is not charged to it.
thread_local bool insideAudioCall = false;

// Runs inside operator new and delete, so it must not allocate, or it would call itself again.
void count() noexcept {
    heapOperations.fetch_add(1, std::memory_order_relaxed);
    if (insideAudioCall) {
        audioCallHeapOperations.fetch_add(1, std::memory_order_relaxed);
    }
}

// malloc(0) may return null, which orThrow would take for a failure, so at least one byte is
// requested. A failed request counts too.
void* allocate(std::size_t size) noexcept {
    count();
    return std::malloc(size == 0 ? 1 : size);
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) noexcept {
    count();
    const auto bytes = static_cast<std::size_t>(alignment);
    // Outside Windows the size is then rounded up: 40 bytes at alignment 32 become (40 + 31) / 32
    // * 32 = 64.
    const std::size_t wanted = size == 0 ? 1 : size;
#if defined(_WIN32)
    return _aligned_malloc(wanted, bytes);
#else
    // aligned_alloc takes only whole multiples of the alignment.
    return std::aligned_alloc(bytes, (wanted + bytes - 1) / bytes * bytes);
#endif
}

// Deleting null does nothing and is not counted.
void release(void* block) noexcept {
    if (block != nullptr) {
        count();
        std::free(block);
    }
}

// On Windows a block from _aligned_malloc must go back through _aligned_free; free would damage
// the heap.
void releaseAligned(void* block) noexcept {
    if (block != nullptr) {
        count();
#if defined(_WIN32)
        _aligned_free(block);
#else
        std::free(block);
#endif
    }
}

// Separates the throwing forms from the nothrow forms, which return the null pointer as it is.
void* orThrow(void* block) {
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}

} // namespace

// A running total of allocations and releases on all threads. The cost of a stretch of code is the
// difference between two readings.
std::size_t heapOperationCount() noexcept {
    return heapOperations.load(std::memory_order_relaxed);
}

// Marks the calling thread, so leaving must be reported on the thread that entered. It is a flag
// and not a depth: the first false ends the watch, even after two calls with true.
void watchAudioCall(bool entering) noexcept {
    insideAudioCall = entering;
}

std::size_t heapOperationsInAudioCalls() noexcept {
    return audioCallHeapOperations.load(std::memory_order_relaxed);
}

void* operator new(std::size_t size) {
    return orThrow(allocate(size));
}
void* operator new[](std::size_t size) {
    return orThrow(allocate(size));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return orThrow(allocateAligned(size, alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return orThrow(allocateAligned(size, alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocateAligned(size, alignment);
}

void operator delete(void* block) noexcept {
    release(block);
}
void operator delete[](void* block) noexcept {
    release(block);
}
// The size is not needed, because free finds the extent of the block itself.
void operator delete(void* block, std::size_t) noexcept {
    release(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    release(block);
}
// The language calls this form when a constructor throws after a nothrow new.
void operator delete(void* block, const std::nothrow_t&) noexcept {
    release(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    release(block);
}
// Over-aligned types use the aligned forms for both new and delete, which keeps each block with
// its matching release function.
void operator delete(void* block, std::align_val_t) noexcept {
    releaseAligned(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
    releaseAligned(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
    releaseAligned(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
    releaseAligned(block);
}
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    releaseAligned(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    releaseAligned(block);
}
