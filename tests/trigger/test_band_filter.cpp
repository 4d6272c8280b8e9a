// The detector's band against the fourth-order Butterworth response |H|^2 = 1 / (1 + (f/fc)^8)
// of the low-pass (and (fc/f)^8 for the high-pass), worked out by hand per row.
#include "trigger/band_filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kRate = 44100.0;

// The gain in dB of a sine of `hertz` once the filter has settled.
double gainDb(BandFilter& filter, double hertz) {
    // Half a second, 22050 samples, is thrown away so that the filter's response to the sudden
    // start does not count as gain. The 8820 samples measured after it hold ten full cycles even
    // of a 50 Hz sine.
    const int settle = static_cast<int>(kRate / 2);
    const int measure = static_cast<int>(kRate / 5);
    float peak = 0.0f;
    for (int i = 0; i < settle + measure; ++i) {
        const auto x = static_cast<float>(std::sin(2.0 * std::numbers::pi * hertz * i / kRate));
        const float y = filter.process(x);
        if (i >= settle) {
            peak = std::max(peak, std::fabs(y));
        }
    }
    // The sine has an amplitude of 1, so the highest output magnitude is itself the gain.
    return 20.0 * std::log10(peak);
}

// A cut-off of 0 leaves that side of the band off. The test of the named sections reads only the
// two cut-offs and fills the other fields with 0.
struct Row {
    double highPass;
    double lowPass;
    double hertz;
    double expectedDb;
};

TEST(BandFilter, FollowsTheButterworthResponse) {
    // The high-pass rows mirror the low-pass ones: a 500 Hz sine under a 1000 Hz cut-off has fc/f
    // = 2, so the gain is again -10 log10(1 + 2^8) = -24.10 dB.
    const Row rows[] = {
        // high-pass lowpass   sine   expected
        {0.0, 100.0, 100.0, -3.01},   // at the cut-off
        {0.0, 100.0, 200.0, -24.10},  // 10 log10(1 + 2^8)
        {0.0, 100.0, 50.0, -0.02},    // 10 log10(1 + 2^-8)
        {1000.0, 0.0, 1000.0, -3.01}, //
        {1000.0, 0.0, 500.0, -24.10}, //
        {1000.0, 0.0, 4000.0, 0.00},  //
        {400.0, 3000.0, 1100.0, -0.01},
    };
    for (const Row& row : rows) {
        // A new filter for each row, so that no ringing from the previous sine reaches the
        // measurement.
        BandFilter filter;
        filter.design(row.highPass, row.lowPass, kRate);
        EXPECT_NEAR(gainDb(filter, row.hertz), row.expectedDb, 0.15)
            << row.highPass << " to " << row.lowPass << " Hz at " << row.hertz << " Hz";
    }
}

// The trigger's loop names the number of active sections; each count gives process's outputs.
TEST(BandFilter, ProcessingWithTheSectionsNamedGivesTheSameOutputs) {
    const Row bands[] = {{0.0, 0.0, 0.0, 0.0}, {2500.0, 0.0, 0.0, 0.0}, {400.0, 3000.0, 0.0, 0.0}};
    for (const Row& band : bands) {
        BandFilter general;
        general.design(band.highPass, band.lowPass, kRate);
        // Copied after the design and before the first sample, so both filters start with the same
        // coefficients and the same state.
        BandFilter taken = general;
        auto none = taken.run<0>();
        auto one = taken.run<2>();
        auto both = taken.run<4>();
        for (int i = 0; i < 2000; ++i) {
            // A sine that decays to about a third every 500 samples, so the comparison covers loud
            // samples as well as a fading tail.
            const auto x = static_cast<float>(std::sin(0.37 * i) * std::exp(-i / 500.0));
            const float expected = general.process(x);
            float y = 0.0f;
            // The number of active sections is fixed by the design, so within one band the same
            // branch takes every sample.
            switch (general.activeSections()) {
            case 0:
                y = none.process(x);
                break;
            case 2:
                y = one.process(x);
                break;
            default:
                y = both.process(x);
                break;
            }
            // Equality without tolerance: both ways must round alike at each step. The first
            // difference ends the test, as later samples would only carry it on.
            ASSERT_EQ(y, expected) << band.highPass << ", " << band.lowPass << ", sample " << i;
        }
    }
}

TEST(BandFilter, OffPassesTheSignalUntouched) {
    // Three ways to ask for no filtering: the limits 0 and half the sample rate, values beyond
    // both limits, and NaN, which is neither above nor below any limit.
    for (const auto& [highPass, lowPass] :
         {std::pair{0.0, 22050.0}, std::pair{-5.0, 30000.0}, std::pair{double{NAN}, double{NAN}}}) {
        BandFilter filter;
        filter.design(highPass, lowPass, kRate);
        EXPECT_EQ(filter.activeSections(), 0);
        for (float x : {0.25f, -1.0f, 3.0e-5f}) {
            EXPECT_EQ(filter.process(x), x);
        }
    }
}

TEST(BandFilter, SettlingForgetsANonFiniteSampleAndATinyTail) {
    BandFilter filter;
    filter.design(100.0, 1000.0, kRate);
    // In a recursive filter a NaN stays in the state and would turn each later output into NaN.
    // After settle, a zero input has to give exactly zero again.
    filter.process(NAN);
    filter.settle();
    EXPECT_EQ(filter.process(0.0f), 0.0f);
    // Without settle, this sample would leave a tiny non-zero tail that the zero after it would
    // bring out.
    filter.process(1e-20f);
    filter.settle();
    EXPECT_EQ(filter.process(0.0f), 0.0f);
}

} // namespace
