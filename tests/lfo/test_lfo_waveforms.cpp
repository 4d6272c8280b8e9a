/*
 * Checks the values the LFO yields for a given waveform number, phase, amplitude and sweep level.
 * The periodic shapes are held against a table of worked values and then against formulas
 * evaluated in double at random phases. Noise has no fixed value per phase, so it is held against
 * its range, its lattice and its exact mean instead. The numbers of Waveform tie the parts
 * together, serving both as setWaveform arguments and as indices into the reference formulas. Each
 * test sets up its own TLFO before drawing samples, so no state passes between tests.
 */
#include "lfo/lfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace {

// These are the numbers setWaveform takes, so the order matters. The first eight also index
// kReferenceShapes, which is why noise has to stay last.
enum Waveform : int32_t {
    kSine,
    kRectifiedSine,
    kBounce,
    kTriangleSine,
    kTriangle,
    kSawDown,
    kSawUp,
    kSquare,
    kWhiteNoise,
};

// One sample at phase p with frequency 0 and the construction sweep state (level 1).
float sampleAt(int32_t waveform, float amplitude, float phase) {
    // A fresh object per call keeps the phase and sweep of one case out of the next.
    TLFO lfo;
    lfo.setAmplitude(amplitude);
    lfo.setWaveform(waveform);
    lfo.setPhase(phase);
    return lfo.nextSample();
}

struct ShapeCase {
    int32_t waveform;
    float phase;
    float expected;
};

// The values follow from the formulas further down with A = 1, hence S = 2. For kSine at phase
// 0.125, u = -0.75, x = -1.5 and d = 0.5, giving 0.5 * 0.5 * 1.5 + 0.5 = 0.875. For kBounce at
// phase 0, e = -3 gives 0.075 * 3 * 5 = 1.125, above the amplitude. Phases offset by 0x1p-24f or
// 0x1p-25f sit right beside a jump and pin down which side the edge belongs to.
constexpr ShapeCase kShapes[] = {
    {kSine, 0.0f, 1.0f},
    {kSine, 0.125f, 0.875f},
    {kSine, 0.25f, 0.5f},
    {kSine, 0.375f, 0.125f},
    {kSine, 0.5f, 0.0f},
    {kSine, 0.625f, 0.125f},
    {kSine, 0.75f, 0.5f},
    {kSine, 0.875f, 0.875f},
    {kRectifiedSine, 0.0f, 1.0f},
    {kRectifiedSine, 0.125f, 0.75f},
    {kRectifiedSine, 0.25f, 0.0f},
    {kRectifiedSine, 0.375f, 0.75f},
    {kRectifiedSine, 0.5f, 1.0f},
    {kRectifiedSine, 0.625f, 0.75f},
    {kRectifiedSine, 0.75f, 0.0f},
    {kRectifiedSine, 0.875f, 0.75f},
    {kBounce, 0.0f, 1.125f},
    {kBounce, 0.125f, 0.84375f},
    {kBounce, 0.25f, 0.6f},
    {kBounce, 0.375f, 0.39375f},
    {kBounce, 0.5f, 0.225f},
    {kBounce, 0.625f, 0.09375f},
    {kBounce, 0.75f, 0.0f},
    {kBounce, 0.875f, 0.05625f},
    {kBounce, 1.0f - 0x1p-24f, 0.075f},
    {kTriangleSine, 0.0f, 1.0f},
    {kTriangleSine, 0.125f, 0.875f},
    {kTriangleSine, 0.25f, 0.5f},
    {kTriangleSine, 0.3535534f, 0.0f}, // 0.5 + 2w(1 - w) = 0
    {kTriangleSine, 0.375f, 0.125f},
    {kTriangleSine, 0.5f, 1.0f},
    {kTriangleSine, 0.625f, 0.125f},
    {kTriangleSine, 0.6464466f, 0.0f},
    {kTriangleSine, 0.75f, 0.5f},
    {kTriangleSine, 0.875f, 0.875f},
    {kTriangle, 0.0f, 0.0f},
    {kTriangle, 0.125f, 0.25f},
    {kTriangle, 0.25f, 0.5f},
    {kTriangle, 0.375f, 0.75f},
    {kTriangle, 0.5f, 1.0f},
    {kTriangle, 0.625f, 0.75f},
    {kTriangle, 0.75f, 0.5f},
    {kTriangle, 0.875f, 0.25f},
    {kSawDown, 0.0f, 1.0f},
    {kSawDown, 0.25f, 0.75f},
    {kSawDown, 0.5f, 0.5f},
    {kSawDown, 0.75f, 0.25f},
    {kSawDown, 1.0f - 0x1p-24f, 0x1p-24f},
    {kSawUp, 0.0f, 0.0f},
    {kSawUp, 0.25f, 0.25f},
    {kSawUp, 0.5f, 0.5f},
    {kSawUp, 0.75f, 0.75f},
    {kSawUp, 1.0f - 0x1p-24f, 1.0f - 0x1p-24f},
    {kSquare, 0.0f, 0.0f},
    {kSquare, 0.125f, 0.0f},
    {kSquare, 0.25f - 0x1p-25f, 0.0f},
    {kSquare, 0.25f, 0.0f},
    {kSquare, 0.25f + 0x1p-25f, 1.0f},
    {kSquare, 0.5f, 1.0f},
    {kSquare, 0.75f - 0x1p-24f, 1.0f},
    {kSquare, 0.75f + 0x1p-24f, 0.0f},
    {kSquare, 0.75f, 0.0f},
    {kSquare, 0.875f, 0.0f},
};

TEST(LfoShapes, KnownValuesAtUnitAmplitudeAndFullLevel) {
    for (const ShapeCase& c : kShapes) {
        EXPECT_NEAR(sampleAt(c.waveform, 1.0f, c.phase), c.expected, 1e-6)
            << "waveform " << c.waveform << " at phase " << c.phase;
    }
}

// The shapes evaluated straight from the phase in double: with u = 2p - 1 the cycle position is
// x = S u over [-S, S), d = |x| - S/2, e = x - S/2 and y = A u, where S = sqrt(4 A).
struct Terms {
    double amplitude, span, d, e, y;
};

// Phase 0.25 at amplitude 1 gives u = -0.5, span = 2 and x = -1, so d = 0, e = -2 and y = -0.5.
// The braces fill Terms by position, so they must follow its member order.
Terms termsAt(double phase, double amplitude) {
    const double u = 2.0 * phase - 1.0;
    const double span = std::sqrt(4.0 * amplitude);
    const double x = span * u;
    return {amplitude, span, std::fabs(x) - span / 2, x - span / 2, amplitude * u};
}

using ReferenceShape = double (*)(const Terms&);

// Entry i is the formula for waveform number i. The square is high only where d is strictly
// negative, so phases 0.25 and 0.75, where d is 0, give 0.
const std::array<ReferenceShape, 8> kReferenceShapes = {
    [](const Terms& t) { return 0.5 * t.d * (t.span - std::fabs(t.d)) + t.amplitude / 2; },
    [](const Terms& t) { return std::fabs(t.d * (t.span - std::fabs(t.d))); },
    [](const Terms& t) { return std::fabs(0.075 * t.e * (t.span - t.e)); },
    [](const Terms& t) { return std::fabs(0.5 * t.d * (t.span - t.d) + t.amplitude / 2); },
    [](const Terms& t) { return t.amplitude - std::fabs(t.y); },
    [](const Terms& t) { return std::fabs(t.y - t.amplitude) * 0.5; },
    [](const Terms& t) { return t.amplitude - 0.5 * std::fabs(t.y - t.amplitude); },
    [](const Terms& t) { return t.d < 0 ? t.amplitude : 0.0; },
};

// Random phases, several amplitudes and, by sampling the same phase repeatedly during a sweep,
// levels below 1. The tolerance covers float rounding of terms that reach S^2 = 4 A.
TEST(LfoShapes, MatchTheFormulasAtRandomPhasesAmplitudesAndLevels) {
    std::mt19937 engine(7);
    std::uniform_real_distribution<float> phases(0.001f, 0.999f);
    for (int32_t waveform = 0; waveform < static_cast<int32_t>(kReferenceShapes.size());
         ++waveform) {
        for (const float amplitude : {0.3f, 1.0f, 2.5f}) {
            TLFO lfo;
            lfo.setAmplitude(amplitude);
            lfo.setWaveform(waveform);
            lfo.setSweep(0.0001f);
            for (int i = 0; i < 200; ++i) {
                const float phase = phases(engine);
                lfo.setPhase(phase);
                // The frequency stays at its construction value of 0, so the three samples share
                // one phase and only the sweep level can differ between them.
                for (int sample = 0; sample < 3; ++sample) {
                    const float value = lfo.nextSample();
                    // The level is read after nextSample, so the check relies on sweepLevel
                    // answering the level that this sample was scaled with.
                    const double expected =
                        kReferenceShapes[waveform](termsAt(phase, amplitude)) * lfo.sweepLevel();
                    ASSERT_NEAR(value, expected, 1e-5 * amplitude)
                        << "waveform " << waveform << " amplitude " << amplitude << " phase "
                        << phase << " level " << lfo.sweepLevel();
                }
            }
        }
    }
}

// The distribution of |n| / 32767 with n = 2 (r1 + r2 + r3) - 32766 and r uniform over 0..10922,
// enumerated exactly: the sum of two draws has triangular counts, the third spreads them over
// 10923 neighbours (a sliding window over their prefix sums).
struct NoiseMoments {
    double mean;
    double variance;
};

// The sum s of three draws runs over 0..32766, so n = 2s - 32766 is even and |n| is at most 32766.
// Each s is weighted by the number of draw triples that produce it.
NoiseMoments exactNoiseMoments() {
    constexpr long kValues = 10923;
    std::vector<double> pairCounts(2 * kValues - 1);
    for (long s = 0; s < 2 * kValues - 1; ++s) {
        // Pair sums 0, 10922 and 21844 come up in 1, 10923 and 1 ways.
        pairCounts[s] = static_cast<double>(std::min(s, 2 * kValues - 2 - s) + 1);
    }
    // prefix[i] is the sum of the first i counts, so a window costs one subtraction. The counts
    // are whole numbers totalling 10923^3, about 1.3e12, which a double holds exactly.
    std::vector<double> prefix(pairCounts.size() + 1, 0.0);
    for (size_t i = 0; i < pairCounts.size(); ++i) {
        prefix[i + 1] = prefix[i] + pairCounts[i];
    }
    double total = 0.0, sum = 0.0, sumOfSquares = 0.0;
    for (long s = 0; s <= 3 * (kValues - 1); ++s) {
        // The third draw, s minus the pair sum, must lie in 0..10922, which bounds the pair sum
        // from both sides. At s = 32766 only the pair sum 21844 remains, so the count is 1.
        const long high = std::min(s, 2 * kValues - 2);
        const long low = std::max(0L, s - (kValues - 1));
        const double count = prefix[high + 1] - prefix[low];
        const double value = std::fabs(2.0 * static_cast<double>(s) - 32766.0) / 32767.0;
        total += count;
        sum += count * value;
        sumOfSquares += count * value * value;
    }
    const double mean = sum / total;
    return {mean, sumOfSquares / total - mean * mean};
}

TEST(LfoWhiteNoise, StaysInRangeOnTheEvenLatticeWithTheExactMean) {
    constexpr int kSamples = 200000;
    TLFO lfo;
    lfo.setAmplitude(1.0f);
    lfo.setWaveform(kWhiteNoise);
    lfo.nextSample(); // level 1 from here on
    double sum = 0.0;
    for (int i = 0; i < kSamples; ++i) {
        const float value = lfo.nextSample();
        ASSERT_GE(value, 0.0f);
        ASSERT_LT(value, 1.0f);
        // Undoes the division to recover |n|. Rounding a value below 1 to float moves it by at
        // most 2^-25, which is just under 0.001 after this multiplication and so within the
        // tolerance.
        const double steps = value * 32767.0;
        const double nearest = std::nearbyint(steps);
        ASSERT_NEAR(steps, nearest, 2e-3) << value;
        ASSERT_EQ(std::fmod(nearest, 2.0), 0.0) << "odd |n| " << nearest;
        sum += value;
    }
    // Six standard errors: a fair generator fails this about once in 500 million runs.
    const NoiseMoments moments = exactNoiseMoments();
    EXPECT_NEAR(sum / kSamples, moments.mean, 6.0 * std::sqrt(moments.variance / kSamples));
}

TEST(LfoWhiteNoise, ScaledByAmplitudeAndLevel) {
    TLFO lfo;
    lfo.setAmplitude(0.4f);
    lfo.setWaveform(kWhiteNoise);
    lfo.setSweep(0.01f);
    lfo.restart();
    float highest = 0.0f;
    for (int i = 0; i < 20000; ++i) {
        const float value = lfo.nextSample();
        // The noise fraction is at most 32766 / 32767, so the value stays strictly below amplitude
        // times level. The strict comparison also demands a level above 0 after every sample.
        const float limit = 0.4f * lfo.sweepLevel();
        ASSERT_GE(value, 0.0f);
        ASSERT_LT(value, limit);
        highest = std::max(highest, value / 0.4f);
    }
    EXPECT_GT(highest, 0.5f); // the bell reaches well out, not stuck near 0
}

} // namespace
