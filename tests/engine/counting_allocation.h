// Every operator new and delete of the program that links counting_allocation.cpp counts itself,
// so a test can prove that a stretch of code never touches the heap.
#pragma once

#include <cstddef>

// Allocations and releases made so far, by any thread.
std::size_t heapOperationCount() noexcept;
