// Carries packed short messages from the MIDI input's thread to the audio thread without a lock:
// one producer (the port's callback), one consumer (the start of each audio block). A burst
// larger than the queue is counted and dropped; nothing is ever overwritten.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

template <uint32_t capacity> class InputQueue {
    static_assert((capacity & (capacity - 1)) == 0, "the indices wrap at a power of two");

public:
    // Producer side. False when the queue is full and the message was dropped.
    bool push(uint32_t message) noexcept {
        const uint32_t tail = tail_.load(std::memory_order_relaxed);
        if (tail - head_.load(std::memory_order_acquire) == capacity) {
            dropped_.fetch_add(1, std::memory_order_relaxed);
            return false;
        }
        slots_[tail % capacity] = message;
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }

    // Consumer side: hands every queued message to `handle`, oldest first.
    template <typename Handler> void drain(Handler&& handle) {
        uint32_t head = head_.load(std::memory_order_relaxed);
        const uint32_t tail = tail_.load(std::memory_order_acquire);
        while (head != tail) {
            const uint32_t message = slots_[head % capacity];
            head_.store(++head, std::memory_order_release);
            handle(message);
        }
    }

    uint64_t dropped() const noexcept { return dropped_.load(std::memory_order_relaxed); }

private:
    std::array<uint32_t, capacity> slots_{};
    alignas(64) std::atomic<uint32_t> head_ = 0;
    alignas(64) std::atomic<uint32_t> tail_ = 0;
    std::atomic<uint64_t> dropped_ = 0;
};
