// The detector's band: a fourth-order Butterworth high-pass and low-pass (24 dB an octave each),
// so that a trigger tuned to the kick hears little of the snare an octave above it. Each filter
// is two biquad sections in direct form I: each output is one formula in double over the last two
// inputs and outputs, stored as a float, so that a sample's way through a section waits for one
// rounding of the output before, not two of the transposed form's states. Either filter can be
// off, and then passes the signal untouched.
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
    float x1 = 0.0f;
    float x2 = 0.0f;
    float y1 = 0.0f;
    float y2 = 0.0f;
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
        const auto y =
            static_cast<float>(double{c.b0} * x + double{c.b1} * s.x1 + double{c.b2} * s.x2 -
                               double{c.a2} * s.y2 - double{c.a1} * s.y1);
        s = {x, s.x1, y, s.y1};
        return y;
    }

    std::array<BiquadCoefficients, kSections> sections_{};
    std::array<BiquadState, kSections> states_{};
    int activeSections_ = 0;
};
