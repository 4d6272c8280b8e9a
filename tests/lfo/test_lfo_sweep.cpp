#include "lfo/lfo.h"
#include "lfo/lfo_block.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr int32_t kTriangle = 4;

// An oscillator whose triangle stands at its peak (phase 0.5, frequency 0), so every output is
// amplitude x level.
struct SweepFixture : ::testing::Test {
    SweepFixture() {
        lfo.setAmplitude(1.0f);
        lfo.setWaveform(kTriangle);
        lfo.setPhase(0.5f);
    }
    void run(long samples) {
        for (long i = 0; i < samples; ++i) {
            lfo.nextSample();
        }
    }
    TLFO lfo;
};

struct SweepCase {
    float seconds;
    float sampleRate;
};

constexpr SweepCase kSweeps[] = {
    {1.0f, 44100.0f}, {0.5f, 48000.0f}, {2.0f, 22050.0f}, {0.01f, 96000.0f}};

// 1 - L shrinks by c per sample, so after n samples L = 1 - c^n with c = 0.01^(1 / (T rate)).
// Every step rounds L to float, an error of at most 2^-25 that the following steps shrink by c
// each, so the accumulated error stays below 2^-25 / (1 - c).
TEST_F(SweepFixture, FollowsOneMinusCToTheNAndReaches099AfterTheSweepTime) {
    for (const SweepCase& c : kSweeps) {
        lfo.setSweep(c.seconds);
        lfo.setSampleRate(c.sampleRate);
        lfo.restart();
        const double samples = static_cast<double>(c.seconds) * c.sampleRate;
        const double coefficient = std::pow(0.01, 1.0 / samples);
        const double tolerance = 0x1p-25 / (1.0 - coefficient) + 1e-7;
        long done = 0;
        for (const long checkpoint : {1L, 10L, std::lround(samples / 2), std::lround(samples)}) {
            run(checkpoint - done);
            done = checkpoint;
            const double expected = 1.0 - std::pow(coefficient, static_cast<double>(checkpoint));
            EXPECT_NEAR(lfo.sweepLevel(), expected, tolerance)
                << c.seconds << " s at " << c.sampleRate << " Hz after " << checkpoint;
        }
        EXPECT_NEAR(lfo.sweepLevel(), 0.99, tolerance);
    }
}

TEST_F(SweepFixture, OutputIsScaledByTheLevelAndNeverFalls) {
    lfo.setSweep(0.01f);
    lfo.restart();
    float previous = 0.0f;
    for (int i = 0; i < 2000; ++i) {
        const float value = lfo.nextSample();
        ASSERT_EQ(value, lfo.sweepLevel());
        ASSERT_GE(value, previous);
        previous = value;
    }
}

// Rounding lifts 1 - 2^-24 to 1 only if c < 0.5, i.e. a sweep of fewer than about 6.6 samples.
TEST_F(SweepFixture, ShortSweepReachesOneAndStays) {
    lfo.setSweep(0.0001f);
    lfo.restart();
    run(10000);
    EXPECT_EQ(lfo.sweepLevel(), 1.0f);
    run(10000);
    EXPECT_EQ(lfo.sweepLevel(), 1.0f);
}

// Near 1 a float step is 2^-24, so once (1 - c)(1 - L) drops below half of it the rounded
// update gives back the same L: a one-second sweep settles about 2.9e-4 short of 1.
TEST_F(SweepFixture, LongSweepSettlesJustBelowOne) {
    lfo.setSweep(1.0f);
    lfo.restart();
    run(10 * 44100);
    const float settled = lfo.sweepLevel();
    EXPECT_LT(settled, 1.0f);
    EXPECT_GT(settled, 0.9996f);
    EXPECT_EQ(lfo.nextSample(), settled);
}

// Within one block, as a host that sets a parameter from the callback of a message would: the
// settled level stays, and moves on from the sample after the new time is set.
TEST_F(SweepFixture, SettledLevelMovesOnWhenTheSweepTimeChangesWithinABlock) {
    lfo.setSweep(1.0f);
    lfo.restart();
    run(10 * 44100);
    const float settled = lfo.sweepLevel();
    ASSERT_LT(settled, 1.0f);
    constexpr int32_t kChangeAt = 100;
    std::vector<float> values;
    lfo.forEachSample(200, [&](float value) {
        values.push_back(value);
        if (values.size() == kChangeAt + 1) {
            lfo.setSweep(0.0001f);
        }
    });
    for (int32_t i = 0; i <= kChangeAt; ++i) {
        ASSERT_EQ(values[static_cast<size_t>(i)], settled) << i;
    }
    EXPECT_GT(values[kChangeAt + 1], settled);
    EXPECT_EQ(values.back(), 1.0f);
    EXPECT_EQ(lfo.sweepLevel(), 1.0f);
}

TEST_F(SweepFixture, RestartStartsTheFadeInAgainWithoutMovingThePhase) {
    lfo.setSweep(0.001f);
    lfo.setFrequency(100.0f);
    run(1000);
    const int32_t accumulator = lfo.phaseAccumulator();
    lfo.restart();
    EXPECT_EQ(lfo.sweepLevel(), 0.0f);
    EXPECT_EQ(lfo.phaseAccumulator(), accumulator);
    lfo.nextSample();
    EXPECT_LT(lfo.sweepLevel(), 0.5f);
}

TEST_F(SweepFixture, SweepTimeZeroGivesFullLevelOnTheNextSample) {
    lfo.setSweep(1.0f);
    lfo.restart();
    run(100);
    ASSERT_LT(lfo.sweepLevel(), 0.5f);
    lfo.setSweep(0.0f);
    EXPECT_EQ(lfo.nextSample(), 1.0f);
}

TEST_F(SweepFixture, NegativeSweepTimeIsStoredAsZero) {
    lfo.setSweep(-2.0f);
    EXPECT_EQ(lfo.sweepTime(), 0.0f);
    lfo.restart();
    EXPECT_EQ(lfo.nextSample(), 1.0f);
}

TEST_F(SweepFixture, SilenceAdvancesTheLevelToo) {
    lfo.setSweep(0.001f);
    lfo.setAmplitude(0.0f);
    lfo.restart();
    EXPECT_EQ(lfo.nextSample(), 0.0f);
    EXPECT_GT(lfo.sweepLevel(), 0.0f);
}

} // namespace
