#include "lfo/random_generator.h"

#include <algorithm>
#include <chrono>

namespace {

// splitmix64: a Weyl sequence through a strong 64-bit mixer. One add and two multiplies per draw,
// full period 2^64, and every seed, zero included, is a good one.
constexpr uint64_t kWeylStep = 0x9E37'79B9'7F4A'7C15u;

constexpr uint64_t mix(uint64_t z) noexcept {
    z = (z ^ (z >> 30)) * 0xBF58'476D'1CE4'E5B9u;
    z = (z ^ (z >> 27)) * 0x94D0'49BB'1331'11EBu;
    return z ^ (z >> 31);
}

uint32_t next32(uint64_t& state) noexcept {
    state += kWeylStep;
    return static_cast<uint32_t>(mix(state) >> 32);
}

// Lemire's multiply-shift: the high word of draw x bound is the result. The low word falls below
// (2^32 mod bound) for exactly the raw draws that would make some results more likely than others;
// those are drawn again. The modulo is needed only in the rare case that the low word is small.
uint32_t below(uint64_t& state, uint32_t bound) noexcept {
    uint64_t product = uint64_t{next32(state)} * bound;
    if (static_cast<uint32_t>(product) < bound) {
        const uint32_t threshold = (0u - bound) % bound;
        while (static_cast<uint32_t>(product) < threshold) {
            product = uint64_t{next32(state)} * bound;
        }
    }
    return static_cast<uint32_t>(product >> 32);
}

} // namespace

void RandomGenerator::reseedFromClock(const void* salt) noexcept {
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    state_ = mix(static_cast<uint64_t>(ticks) ^ mix(reinterpret_cast<uintptr_t>(salt)));
}

void RandomGenerator::drawBelow(uint32_t bound, std::span<uint32_t> draws) noexcept {
    if (bound == 0) {
        std::ranges::fill(draws, 0u);
        return;
    }
    uint64_t state = state_;
    for (uint32_t& draw : draws) {
        draw = below(state, bound);
    }
    state_ = state;
}
