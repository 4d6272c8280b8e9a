// The detector's band: a fourth-order Butterworth high-pass and low-pass (24 dB an octave each),
// so that a trigger tuned to the kick hears little of the snare an octave above it. Each filter
// is two biquad sections in direct form I: each output is one formula in double over the last two
// inputs and outputs, stored as a float, so that a sample's way through a section waits for one
// rounding of the output before, not two of the transposed form's states. Either filter can be
// off, and then passes the signal untouched.
#pragma once

#include <array>
#include <cstddef>
#include <utility>

// Coefficients designed in double and stored as floats, kept widened to double like the state.
// A Butterworth section's numerator is gain * (1, middle, 1), middle 2 for a low-pass and -2 for
// a high-pass (exactly so in float, doubling being exact): three products an output, not five.
struct BiquadCoefficients {
    double gain = 1.0;
    double middle = 0.0;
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
    // The first `sections` sections (all those active) taken out of the filter: a loop over
    // samples then keeps their coefficients and states in registers, apart from the filter's
    // memory, and hands the states back with keep.
    template <int sections> struct Run {
        static_assert(sections >= 0 && sections <= kSections);
        float process(float sample) noexcept {
            return static_cast<float>(through(sample, std::make_index_sequence<sections>{}));
        }
        // Each section by a constant index, so that the compiler can hold the states apart, each
        // in its own register, instead of as an array in memory.
        template <size_t... section>
        double through(double value, std::index_sequence<section...>) noexcept {
            ((value = step(coefficients[section], states[section], value)), ...);
            return value;
        }
        std::array<BiquadCoefficients, sections> coefficients;
        std::array<BiquadState, sections> states;
    };
    template <int sections> Run<sections> run() const noexcept {
        Run<sections> taken{};
        for (int i = 0; i < sections; ++i) {
            taken.coefficients[i] = sections_[i];
            taken.states[i] = states_[i];
        }
        return taken;
    }
    template <int sections> void keep(const Run<sections>& ran) noexcept {
        for (int i = 0; i < sections; ++i) {
            states_[i] = ran.states[i];
        }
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
            static_cast<float>(c.gain * (x + c.middle * s.x1 + s.x2) - c.a2 * s.y2 - c.a1 * s.y1);
        s = {x, s.x1, y, s.y1};
        return y;
    }

    std::array<BiquadCoefficients, kSections> sections_{};
    std::array<BiquadState, kSections> states_{};
    int activeSections_ = 0;
};
