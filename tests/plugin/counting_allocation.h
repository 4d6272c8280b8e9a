// Every operator new and delete of the program that links counting_allocation.cpp counts itself,
// so a test can prove that a stretch of code never touches the heap.
#pragma once

#include <cstddef>

// Allocations and releases made so far, by any thread.
std::size_t heapOperationCount() noexcept;

// Marks the calling thread as inside (or out of) one of the effect's audio calls, for tests in
// which other threads may use the heap meanwhile.
void watchAudioCall(bool entering) noexcept;
// Allocations and releases made so far by threads inside an audio call.
std::size_t heapOperationsInAudioCalls() noexcept;
