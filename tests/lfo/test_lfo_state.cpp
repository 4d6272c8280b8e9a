/*
 * Checks the state an oscillator keeps between samples: its settings, a 32-bit phase accumulator
 * and the sweep level that scales the output. Setters change the settings, and nextSample then
 * moves the level and, for an audible periodic waveform, adds the increment to the accumulator.
 * The accumulator wraps modulo 2^32, one full cycle, and is read as signed with 0 standing for
 * phase 0.5. Silence and white noise leave the phase alone. The increment is worked out when the
 * frequency is set, so the sample rate has to be set before it.
 */
#include "lfo/lfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace {

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr int32_t kTriangle = 4;
constexpr int32_t kWhiteNoise = 8;

TEST(LfoConstruction, StartsSilentAtHalfPhaseWithSine) {
    TLFO lfo;
    EXPECT_EQ(lfo.sampleRate(), 44100.0f);
    EXPECT_EQ(lfo.amplitude(), 0.0f);
    EXPECT_EQ(lfo.frequency(), 0.0f);
    EXPECT_EQ(lfo.sweepTime(), 0.0f);
    EXPECT_EQ(lfo.phaseIncrement(), 0);
    EXPECT_EQ(lfo.sweepLevel(), 0.0f);
    EXPECT_EQ(lfo.waveformIndex(), 0);
    EXPECT_EQ(lfo.waveformCount(), 9);
    EXPECT_STREQ(lfo.waveformName(), "sin");
    EXPECT_EQ(lfo.getPhase(), 0.5f);
    EXPECT_EQ(lfo.nextSample(), 0.0f);
    EXPECT_EQ(lfo.getPhase(), 0.5f);
}

TEST(LfoConstruction, FirstTriangleSampleAtFrequencyZeroIsFullAmplitude) {
    TLFO lfo;
    lfo.setAmplitude(1.0f);
    lfo.setWaveform(kTriangle);
    EXPECT_EQ(lfo.nextSample(), 1.0f);
    // With a sweep time of zero the level jumps from 0 to 1 on the first sample, so it doesn't dim
    // the peak.
    EXPECT_EQ(lfo.sweepLevel(), 1.0f);
    EXPECT_EQ(lfo.phaseAccumulator(), 0);
}

// An index passed to setWaveform with the index and name it must end up as: negative ones become
// 0, those above 8 become 8.
struct WaveformSelection {
    int32_t requested;
    int32_t selected;
    const char* name;
};

constexpr WaveformSelection kSelections[] = {
    {0, 0, "sin"},          {1, 1, "|sin|"},
    {2, 2, "bounce"},       {3, 3, "tri-sin"},
    {4, 4, "triangle"},     {5, 5, "saw down"},
    {6, 6, "saw up"},       {7, 7, "sqr"},
    {8, 8, "white noise"},  {9, 8, "white noise"},
    {12, 8, "white noise"}, {std::numeric_limits<int32_t>::max(), 8, "white noise"},
    {-3, 0, "sin"},         {std::numeric_limits<int32_t>::min(), 0, "sin"},
};

TEST(LfoWaveformSelection, ClampsIndexAndNamesTheSelection) {
    for (const WaveformSelection& c : kSelections) {
        TLFO lfo;
        lfo.setWaveform(c.requested);
        EXPECT_EQ(lfo.waveformIndex(), c.selected) << "requested " << c.requested;
        EXPECT_STREQ(lfo.waveformName(), c.name) << "requested " << c.requested;
    }
}

struct RateCase {
    float requested;
    float stored;
};

constexpr RateCase kRates[] = {
    {48000.0f, 48000.0f}, {1.0f, 1.0f},          {0.5f, 44100.0f},
    {0.0f, 44100.0f},     {-96000.0f, 44100.0f}, {kNan, 44100.0f},
};

TEST(LfoSampleRate, RatesBelowOneFallBackTo44100) {
    for (const RateCase& c : kRates) {
        TLFO lfo;
        // A rate other than the default goes in first, so falling back to 44100 can be told from
        // keeping the previous rate.
        lfo.setSampleRate(22050.0f);
        lfo.setSampleRate(c.requested);
        EXPECT_EQ(lfo.sampleRate(), c.stored) << "requested " << c.requested;
    }
}

// A requested phase, the accumulator it turns into and the phase read back, which is accumulator /
// 2^32 + 0.5.
struct PhaseCase {
    float requested;
    int32_t accumulator;
    float phase;
};

// The most negative accumulator, -2^31, is phase 0: -2^31 / 2^32 + 0.5 = 0. The same bit pattern
// is also an increment of half a cycle, and the frequency tests use it in that sense.
constexpr int32_t kPhaseZero = std::numeric_limits<int32_t>::min();

// Phases of 1 and above go to 0, as negative ones and NaN do. In the last row 3 x 2^-33 of a cycle
// is 1.5 steps, which rounds to 2 and reads back as 2 / 2^32 = 2^-31.
const PhaseCase kPhases[] = {
    {0.0f, kPhaseZero, 0.0f},
    {0.25f, -(1 << 30), 0.25f},
    {0.5f, 0, 0.5f},
    {0.75f, 1 << 30, 0.75f},
    {1.0f, kPhaseZero, 0.0f},
    {2.0f, kPhaseZero, 0.0f},
    {kInfinity, kPhaseZero, 0.0f},
    {-0.5f, kPhaseZero, 0.0f},
    {-kInfinity, kPhaseZero, 0.0f},
    {kNan, kPhaseZero, 0.0f},
    // Half an accumulator step: the ties go to the even neighbour.
    {std::ldexp(1.0f, -33), kPhaseZero, 0.0f},
    {std::ldexp(3.0f, -33), kPhaseZero + 2, std::ldexp(1.0f, -31)},
};

TEST(LfoPhase, SetPhaseClampsAndRoundsToTheAccumulator) {
    for (const PhaseCase& c : kPhases) {
        TLFO lfo;
        lfo.setPhase(c.requested);
        EXPECT_EQ(lfo.phaseAccumulator(), c.accumulator) << "requested " << c.requested;
        EXPECT_EQ(lfo.getPhase(), c.phase) << "requested " << c.requested;
    }
}

// Any float phase from 2^-8 up is a whole number of accumulator steps, so it reads back exactly.
TEST(LfoPhase, RandomPhasesReadBackExactly) {
    // The fixed seed gives the same phases on each run, so a failure can be repeated.
    std::mt19937 engine(11);
    std::uniform_real_distribution<float> phases(0x1p-8f, 1.0f);
    TLFO lfo;
    for (int i = 0; i < 1000; ++i) {
        const float p = phases(engine);
        lfo.setPhase(p);
        ASSERT_EQ(lfo.getPhase(), p);
    }
}

TEST(LfoPhase, SetPhaseRestartsTheSweep) {
    TLFO lfo;
    // Even at amplitude 0 a sample advances the level, here straight to 1 as the sweep time is
    // zero. That gives setPhase something to restart.
    lfo.nextSample();
    ASSERT_EQ(lfo.sweepLevel(), 1.0f);
    lfo.setPhase(0.3f);
    EXPECT_EQ(lfo.sweepLevel(), 0.0f);
}

struct IncrementCase {
    float sampleRate;
    float frequency;
    int32_t increment;
};

// The increment is frequency / sample rate x 2^32, kept modulo 2^32 and read as signed: 11025 /
// 44100 is a quarter, hence 2^30, and 33075 / 44100 is three quarters, which reads as minus one
// quarter.
const IncrementCase kIncrements[] = {
    {44100.0f, 11025.0f, 1 << 30},
    {44100.0f, 22050.0f, kPhaseZero}, // Nyquist: half a cycle, reads negative
    {44100.0f, 33075.0f, -(1 << 30)}, // above Nyquist: aliases to a backward quarter
    {44100.0f, 44100.0f, 0},          // a whole cycle per sample stands still
    {44100.0f, -11025.0f, -(1 << 30)},
    {44100.0f, 0.0f, 0},
    {48000.0f, 1000.0f, 89478485}, // 2^32 / 48 = 89478485.33
    {65536.0f, 1.0f, 65536},
    {65536.0f, 0x1p-17f, 0}, // exactly 0.5: ties to even
    {65536.0f, 0x3p-17f, 2}, // exactly 1.5: ties to even
};

TEST(LfoFrequency, IncrementIsTheRoundedFractionOfACyclePerSample) {
    for (const IncrementCase& c : kIncrements) {
        TLFO lfo;
        lfo.setSampleRate(c.sampleRate);
        lfo.setFrequency(c.frequency);
        EXPECT_EQ(lfo.frequency(), c.frequency);
        EXPECT_EQ(lfo.phaseIncrement(), c.increment)
            << c.frequency << " Hz at " << c.sampleRate << " Hz";
    }
}

TEST(LfoFrequency, QuarterRateReturnsToTheSamePhaseAfterFourSamples) {
    TLFO lfo;
    lfo.setAmplitude(1.0f);
    lfo.setWaveform(kTriangle);
    lfo.setPhase(0.1f);
    lfo.setFrequency(lfo.sampleRate() / 4);
    const int32_t start = lfo.phaseAccumulator();
    for (int step = 1; step <= 3; ++step) {
        lfo.nextSample();
        // The difference is taken unsigned because the accumulator starts near -0.4 x 2^32. After
        // two samples it is 2^31 ahead, more than a signed 32-bit subtraction can hold.
        const uint32_t advanced =
            static_cast<uint32_t>(lfo.phaseAccumulator()) - static_cast<uint32_t>(start);
        EXPECT_EQ(advanced, static_cast<uint32_t>(step) << 30);
    }
    // The fourth quarter completes 2^32, which wraps to nothing.
    lfo.nextSample();
    EXPECT_EQ(lfo.phaseAccumulator(), start);
}

TEST(LfoFrequency, SampleRateChangeLeavesTheIncrementForTheOwnerToReapply) {
    TLFO lfo;
    lfo.setFrequency(11025.0f);
    lfo.setSampleRate(22050.0f);
    // Still the quarter cycle worked out for 44100 Hz. Setting the same frequency again gives
    // 11025 / 22050, half a cycle, which reads as -2^31.
    EXPECT_EQ(lfo.phaseIncrement(), 1 << 30);
    lfo.setFrequency(lfo.frequency());
    EXPECT_EQ(lfo.phaseIncrement(), kPhaseZero);
}

// Runs `samples` calls and reports whether every one left the phase where it was.
bool phaseStaysFrozen(TLFO& lfo, int samples) {
    const int32_t start = lfo.phaseAccumulator();
    for (int i = 0; i < samples; ++i) {
        lfo.nextSample();
        // Compared after each sample, so a phase that moves away and comes back is caught too.
        if (lfo.phaseAccumulator() != start) {
            return false;
        }
    }
    return true;
}

TEST(LfoSilence, ZeroAmplitudeKeepsSelectionAndFreezesPhase) {
    TLFO lfo;
    lfo.setAmplitude(1.0f);
    lfo.setWaveform(kTriangle);
    lfo.setFrequency(1000.0f);
    // Moves the phase away from its starting point, so a freeze can't be mistaken for a return to
    // phase 0.5.
    for (int i = 0; i < 10; ++i) {
        lfo.nextSample();
    }
    lfo.setAmplitude(0.0f);
    const int32_t frozen = lfo.phaseAccumulator();
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(lfo.nextSample(), 0.0f);
    }
    EXPECT_EQ(lfo.phaseAccumulator(), frozen);
    EXPECT_EQ(lfo.waveformIndex(), kTriangle);
    EXPECT_STREQ(lfo.waveformName(), "triangle");

    // Selecting while silent stays silent.
    lfo.setWaveform(kTriangle);
    EXPECT_EQ(lfo.nextSample(), 0.0f);
    EXPECT_EQ(lfo.phaseAccumulator(), frozen);

    // Resumes one increment further: triangle is (A - |y|) L with y = a A / 2^31.
    lfo.setAmplitude(0.5f);
    const float value = lfo.nextSample();
    const int32_t resumed = lfo.phaseAccumulator();
    // Added as unsigned so that a wrap is well defined, then read as signed again like the
    // accumulator.
    EXPECT_EQ(resumed, static_cast<int32_t>(static_cast<uint32_t>(frozen) +
                                            static_cast<uint32_t>(lfo.phaseIncrement())));
    // The increment is about 97.39 million, so after the ten earlier samples and this one a is
    // about 1.071e9. Then y is about 0.2494 and the output about 0.2506. L is 1 because no sweep
    // is set.
    EXPECT_NEAR(value, 0.5 - std::fabs(resumed * 0.5 / 2147483648.0), 1e-6);
}

TEST(LfoSilence, SilenceAndWhiteNoiseNeverMoveThePhase) {
    TLFO silent;
    // The frequency must not be zero here, or the phase would stand still for any waveform and the
    // test would show nothing.
    silent.setFrequency(1000.0f);
    silent.setPhase(0.3f);
    EXPECT_TRUE(phaseStaysFrozen(silent, 1000));
    EXPECT_EQ(silent.getPhase(), 0.3f);

    TLFO noise;
    noise.setAmplitude(1.0f);
    noise.setWaveform(kWhiteNoise);
    noise.setFrequency(1000.0f);
    noise.setPhase(0.3f);
    EXPECT_TRUE(phaseStaysFrozen(noise, 1000));
    EXPECT_EQ(noise.getPhase(), 0.3f);
}

TEST(LfoReset, KeepsSettingsAndPutsPhaseAndLevelBack) {
    TLFO lfo;
    lfo.setSampleRate(48000.0f);
    lfo.setSweep(2.0f);
    lfo.setAmplitude(0.5f);
    lfo.setWaveform(kTriangle);
    lfo.setFrequency(1000.0f);
    // Takes both the phase and the level away from their starting values, so the checks after
    // reset can't pass by themselves.
    for (int i = 0; i < 500; ++i) {
        lfo.nextSample();
    }
    const int32_t increment = lfo.phaseIncrement();
    lfo.reset();
    EXPECT_EQ(lfo.getPhase(), 0.5f);
    EXPECT_EQ(lfo.phaseAccumulator(), 0);
    EXPECT_EQ(lfo.sweepLevel(), 0.0f);
    EXPECT_EQ(lfo.waveformIndex(), kTriangle);
    EXPECT_EQ(lfo.amplitude(), 0.5f);
    EXPECT_EQ(lfo.frequency(), 1000.0f);
    EXPECT_EQ(lfo.phaseIncrement(), increment);
    EXPECT_EQ(lfo.sweepTime(), 2.0f);
    EXPECT_EQ(lfo.sampleRate(), 48000.0f);

    // The triangle runs again from phase 0.5 plus one increment.
    EXPECT_GT(lfo.nextSample(), 0.0f);
    // The accumulator was put back to 0, so after one sample it equals the increment itself.
    EXPECT_EQ(lfo.phaseAccumulator(), increment);
}

TEST(LfoReset, StaysSilentAtZeroAmplitude) {
    TLFO lfo;
    lfo.setWaveform(kTriangle);
    lfo.setFrequency(1000.0f);
    // The amplitude was never raised from 0, and reset must not make the oscillator audible or let
    // its phase run, despite the frequency set above.
    lfo.reset();
    EXPECT_EQ(lfo.nextSample(), 0.0f);
    EXPECT_EQ(lfo.phaseAccumulator(), 0);
    EXPECT_EQ(lfo.waveformIndex(), kTriangle);
}

} // namespace
