// White noise from a fixed linear congruential generator, in -0.5..0.5: loud enough to make the
// plug-in send, and the same on every run and every platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorbel::test {

inline std::vector<float> uniformNoise(std::size_t count, uint32_t seed) {
    std::vector<float> samples(count);
    uint32_t state = seed;
    for (float& sample : samples) {
        state = state * 1664525u + 1013904223u;
        sample = static_cast<float>(state >> 8) / static_cast<float>(1u << 24) - 0.5f;
    }
    return samples;
}

} // namespace vorbel::test
