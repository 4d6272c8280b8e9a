// A value that the audio thread advances on every sample while other threads may set it: the
// audio thread works on a copy in a register for a whole block and writes it back once, instead
// of storing to shared memory on every sample, which chained each sample's update to the last
// one through memory.
//
// Nothing a setter writes is lost. Every set is counted; the audio thread looks at the count
// before each sample and takes a set value from the next sample on, as if it had been shared
// memory all along. Writing back compares the value with the one the copy was taken from, so a
// set that slips in between the last look and the write-back wins over the block's own result.
#pragma once

#include <atomic>
#include <cstdint>

template <typename T> class BlockAdvanced {
public:
    // The audio thread's copy: the value it advances, and what it took it from. The two values
    // are not neighbours, so that a compiler does not pack them into one vector register, which
    // would put a shuffle on every sample's update of the value.
    struct Copy {
        T value;
        uint32_t sets;
        T taken;
    };

    constexpr BlockAdvanced(T value) noexcept : value_(value) {}
    BlockAdvanced(const BlockAdvanced&) = delete;
    BlockAdvanced& operator=(const BlockAdvanced&) = delete;

    // The value as last set or written back.
    T load() const noexcept { return value_.load(std::memory_order_relaxed); }
    void set(T value) noexcept {
        value_.store(value, std::memory_order_relaxed);
        sets_.fetch_add(1, std::memory_order_release);
    }

    // The audio thread's side.
    Copy take() const noexcept {
        const uint32_t sets = sets_.load(std::memory_order_acquire);
        const T value = value_.load(std::memory_order_relaxed);
        return {value, sets, value};
    }
    // Another thread, or a call out of the audio thread's own loop, has set a value since `copy`
    // was taken.
    bool setSince(const Copy& copy) const noexcept {
        return sets_.load(std::memory_order_relaxed) != copy.sets;
    }
    void writeBack(const Copy& copy) noexcept {
        if (setSince(copy)) {
            return;
        }
        T expected = copy.taken;
        value_.compare_exchange_strong(expected, copy.value, std::memory_order_relaxed);
    }

private:
    static_assert(std::atomic<T>::is_always_lock_free);
    std::atomic<T> value_;
    std::atomic<uint32_t> sets_{0};
};
