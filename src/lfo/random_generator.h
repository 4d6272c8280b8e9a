// The oscillator's source of white noise. Each oscillator owns one, so instances never disturb
// each other's sequence and no protection is needed beyond a relaxed state word: a reseed that
// races with a draw simply loses one of the two updates, which is harmless for noise.
#pragma once

#include "relaxed.h"

#include <cstdint>
#include <span>

class RandomGenerator {
public:
    void reseed(uint64_t seed) noexcept { state_ = seed; }

    // Seeds from the steady clock mixed with `salt` (the owner's address), so that two generators
    // reseeded within the same clock tick still produce different sequences.
    void reseedFromClock(const void* salt) noexcept;

    // Fills `draws` with integers uniformly distributed over 0..bound-1, exactly: the few raw
    // values that would favour some results are rejected. A bound of 0 fills zeros. The state is
    // loaded and stored once per call, however many draws are made.
    void drawBelow(uint32_t bound, std::span<uint32_t> draws) noexcept;

private:
    Relaxed<uint64_t> state_;
};
