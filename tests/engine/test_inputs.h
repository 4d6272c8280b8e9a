// Inputs that the engine's and the effect's tests share.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

inline std::vector<int> allPitchClasses() {
    return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
}

// An input sample that, paced unchanged, gives trunc(v x 127) = steps: a controller value, a
// program, a note.
inline float valueInput(int steps) {
    return static_cast<float>((steps + 0.5) / 127);
}

// A sine burst every 256 samples that dies away within it, so that the envelope both rises and
// falls.
inline std::vector<float> decayingBursts(std::size_t length) {
    std::vector<float> samples(length);
    for (std::size_t i = 0; i < length; ++i) {
        const double t = static_cast<double>(i % 256);
        samples[i] = static_cast<float>(std::sin(t * 0.2) * std::exp(-t / 48));
    }
    return samples;
}
