// The detector's band: a fourth-order Butterworth high-pass and low-pass (24 dB an octave each),
// so that a trigger tuned to the kick hears little of the snare an octave above it. Each filter
// is two biquad sections in direct form I: each output is one formula in double over the last two
// inputs and outputs, stored as a float, so that a sample's way through a section waits for one
// rounding of the output before, not two of the transposed form's states. Either filter can be
// off, and then passes the signal untouched.
#pragma once

#include <array>

// Coefficients designed in double and stored as floats, kept widened to double like the state.
struct BiquadCoefficients {
    double b0 = 1.0;
    double b1 = 0.0;
    double b2 = 0.0;
    double a1 = 0.0;
    double a2 = 0.0;
};

// The last two inputs and outputs, each a float value (every output is stored as a float before
// it is used), kept widened to double, which is exact, so that the loop does not widen them again
// on every sample.
struct BiquadState {
    double x1 = 0.0;
    double x2 = 0.0;
    double y1 = 0.0;
    double y2 = 0.0;
};

class BandFilter {
public:
    static constexpr int kSections = 4;

    // Cut-offs in Hz; a high-pass at or below 0 Hz, a low-pass at or above the Nyquist frequency
    // (or either one not a number) is off.
    void design(double highPassHertz, double lowPassHertz, double sampleRate) noexcept;

    float process(float sample) noexcept {
        double value = sample;
        for (int i = 0; i < activeSections_; ++i) {
            value = step(sections_[i], states_[i], value);
        }
        return static_cast<float>(value);
    }

    // Called once a block: a decayed state goes to exact zero before it turns denormal, and a
    // state that a non-finite sample poisoned starts again from silence.
    void settle() noexcept;
    void reset() noexcept { states_ = {}; }
    int activeSections() const noexcept { return activeSections_; }

private:
    // One output, stored as a float (and answered widened again).
    static double step(const BiquadCoefficients& c, BiquadState& s, double x) noexcept {
        const double y =
            static_cast<float>(c.b0 * x + c.b1 * s.x1 + c.b2 * s.x2 - c.a2 * s.y2 - c.a1 * s.y1);
        s = {x, s.x1, y, s.y1};
        return y;
    }

    std::array<BiquadCoefficients, kSections> sections_{};
    std::array<BiquadState, kSections> states_{};
    int activeSections_ = 0;
};
