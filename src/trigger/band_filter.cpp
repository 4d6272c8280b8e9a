/*
 * Designs the band's sections and tidies their states between blocks. design fills the sections
 * from the front, high-pass pair first, and leaves the states alone, so Trigger::update resets
 * them when the number of active sections changes.
 */
#include "trigger/band_filter.h"

#include <cmath>
#include <numbers>

namespace {

// The quality factors of a fourth-order Butterworth filter's two pole pairs:
// 1 / (2 cos(pi/8)) and 1 / (2 cos(3 pi/8)).
constexpr std::array<double, 2> kButterworthQ = {0.54119610014619701, 1.3065629648763766};

enum class Pass { low, high };

// Bilinear-transform biquad with its cut-off pre-warped (the audio EQ cookbook's form).
BiquadCoefficients biquad(Pass pass, double hertz, double q, double sampleRate) {
    const double w = 2.0 * std::numbers::pi * hertz / sampleRate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double cosine = std::cos(w);
    const double a0 = 1.0 + alpha;
    // A low-pass at a quarter of the sample rate has cosine 0 and side 0.5; with q 0.541, a0 is
    // about 1.924 and the gain 0.26.
    const double side = pass == Pass::low ? (1.0 - cosine) / 2.0 : (1.0 + cosine) / 2.0;
    return {static_cast<float>(side / a0), pass == Pass::low ? 2.0 : -2.0,
            static_cast<float>(-2.0 * cosine / a0), static_cast<float>((1.0 - alpha) / a0)};
}

bool tiny(double value) {
    return std::fabs(value) < 1e-15;
}

} // namespace

void BandFilter::design(double highPassHertz, double lowPassHertz, double sampleRate) noexcept {
    activeSections_ = 0;
    const double nyquist = sampleRate / 2.0;
    // At the Nyquist frequency sin(w) and so alpha would vanish, leaving the poles undamped.
    if (highPassHertz > 0.0 && highPassHertz < nyquist) {
        for (double q : kButterworthQ) {
            sections_[activeSections_++] = biquad(Pass::high, highPassHertz, q, sampleRate);
        }
    }
    if (lowPassHertz > 0.0 && lowPassHertz < nyquist) {
        for (double q : kButterworthQ) {
            sections_[activeSections_++] = biquad(Pass::low, lowPassHertz, q, sampleRate);
        }
    }
}

void BandFilter::settle() noexcept {
    for (BiquadState& state : states_) {
        const bool finite = std::isfinite(state.x1) && std::isfinite(state.x2) &&
                            std::isfinite(state.y1) && std::isfinite(state.y2);
        // All four must be tiny: a live signal crossing zero can make one value tiny, and clearing
        // then would cut it.
        const bool decayed = tiny(state.x1) && tiny(state.x2) && tiny(state.y1) && tiny(state.y2);
        if (!finite || decayed) {
            state = {};
        }
    }
}
