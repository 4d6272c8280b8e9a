// The input that the tests of every build share: noisy bursts, as a drum track looks to the
// envelope follower.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorbel::test {

// Noise bursts that die away, every 2000 samples with a different peak, the way a drum track
// looks to the follower; the same on every run.
inline std::vector<float> noisyBursts(size_t length) {
    std::vector<float> samples(length);
    uint32_t state = 12345;
    for (size_t i = 0; i < length; ++i) {
        state = state * 1664525u + 1013904223u;
        const double noise = static_cast<double>(state >> 8) / (1 << 24) * 2 - 1;
        const double t = static_cast<double>(i % 2000);
        const double peak = 0.3 + 0.6 * static_cast<double>((i / 2000) % 3) / 2;
        samples[i] = static_cast<float>(noise * peak * std::exp(-t / 300));
    }
    return samples;
}

} // namespace vorbel::test
