// The detector's band: a fourth-order Butterworth high-pass and low-pass (24 dB an octave each),
// so that a trigger tuned to the kick hears little of the snare an octave above it. Each filter
// is two biquad sections in transposed direct form II; either one can be off, and then passes
// the signal untouched.
#pragma once

#include <array>

struct BiquadCoefficients {
    float b0 = 1.0f;
    float b1 = 0.0f;
    float b2 = 0.0f;
    float a1 = 0.0f;
    float a2 = 0.0f;
};

struct BiquadState {
    float z1 = 0.0f;
    float z2 = 0.0f;
};

class BandFilter {
public:
    static constexpr int kSections = 4;

    // Cut-offs in Hz; a high-pass at or below 0 Hz, a low-pass at or above the Nyquist frequency
    // (or either one not a number) is off.
    void design(double highPassHertz, double lowPassHertz, double sampleRate) noexcept;

    float process(float sample) noexcept {
        for (int i = 0; i < activeSections_; ++i) {
            sample = step(sections_[i], states_[i], sample);
        }
        return sample;
    }

    // Called once a block: a decayed state goes to exact zero before it turns denormal, and a
    // state that a non-finite sample poisoned starts again from silence.
    void settle() noexcept;
    void reset() noexcept { states_ = {}; }
    int activeSections() const noexcept { return activeSections_; }

private:
    static float step(const BiquadCoefficients& c, BiquadState& s, float x) noexcept {
        const auto y = static_cast<float>(double{c.b0} * x + s.z1);
        s.z1 = static_cast<float>(double{c.b1} * x - double{c.a1} * y + s.z2);
        s.z2 = static_cast<float>(double{c.b2} * x - double{c.a2} * y);
        return y;
    }

    std::array<BiquadCoefficients, kSections> sections_{};
    std::array<BiquadState, kSections> states_{};
    int activeSections_ = 0;
};
