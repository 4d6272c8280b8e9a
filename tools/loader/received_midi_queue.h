// Carries the MIDI a plug-in sends from whichever thread sends it to the host's own thread,
// without a lock and without allocating: the slots are made once, with the queue. Any number of
// senders (a plug-in may send from its audio call and from a parameter change at once), one
// taker. A message that finds the queue full is counted and dropped; nothing is overwritten.
#pragma once

#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <memory>

namespace vorbel {

struct ReceivedMidi {
    std::array<uint8_t, 3> bytes;
    int32_t deltaFrames;
};

class ReceivedMidiQueue {
public:
    // Room for at least `capacity` messages between two takes.
    explicit ReceivedMidiQueue(uint32_t capacity)
        : capacity_(std::bit_ceil(capacity)), slots_(std::make_unique<Slot[]>(capacity_)) {
        for (uint32_t i = 0; i < capacity_; ++i) {
            slots_[i].sequence.store(i, std::memory_order_relaxed);
        }
    }

    // Sender side. False when the queue is full and the message was dropped.
    bool push(const ReceivedMidi& midi) noexcept {
        uint32_t position = pushed_.load(std::memory_order_relaxed);
        for (;;) {
            Slot& slot = slots_[position & (capacity_ - 1)];
            const uint32_t sequence = slot.sequence.load(std::memory_order_acquire);
            // The slot is free for this position, still holds a message a lap behind, or was
            // claimed by another sender meanwhile.
            const auto lead = static_cast<int32_t>(sequence - position);
            if (lead == 0) {
                if (pushed_.compare_exchange_weak(position, position + 1,
                                                  std::memory_order_relaxed)) {
                    slot.midi = midi;
                    slot.sequence.store(position + 1, std::memory_order_release);
                    return true;
                }
            } else if (lead < 0) {
                dropped_.fetch_add(1, std::memory_order_relaxed);
                return false;
            } else {
                position = pushed_.load(std::memory_order_relaxed);
            }
        }
    }

    // Taker side: hands every message that is complete to `handle`, oldest first.
    template <typename Handler> void drain(Handler&& handle) {
        for (;;) {
            Slot& slot = slots_[taken_ & (capacity_ - 1)];
            if (slot.sequence.load(std::memory_order_acquire) != taken_ + 1) {
                return;
            }
            const ReceivedMidi midi = slot.midi;
            slot.sequence.store(taken_ + capacity_, std::memory_order_release);
            ++taken_;
            handle(midi);
        }
    }

    uint32_t capacity() const noexcept { return capacity_; }
    uint64_t dropped() const noexcept { return dropped_.load(std::memory_order_relaxed); }

private:
    // The sequence says whose turn the slot is: position p may write it when it holds p, and the
    // taker may read it when it holds p + 1.
    struct Slot {
        std::atomic<uint32_t> sequence;
        ReceivedMidi midi;
    };

    const uint32_t capacity_;
    std::unique_ptr<Slot[]> slots_;
    alignas(64) std::atomic<uint32_t> pushed_ = 0;
    alignas(64) uint32_t taken_ = 0;
    std::atomic<uint64_t> dropped_ = 0;
};

} // namespace vorbel
