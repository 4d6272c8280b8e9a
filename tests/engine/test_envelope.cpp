#include "engine_under_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <vector>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

struct EnvelopeCase {
    const char* name;
    float attack;
    float decay;
    std::vector<float> input;
    std::vector<float> expected; // the envelope after each sample
};

// Rising: (e - a) x attack + a; falling or equal: (e - a) x decay + a, with a = |x|.
const std::vector<EnvelopeCase> kEnvelopeCases = {
    {"attack 0 follows at once", 0.0f, 0.9f, {0.0f, 0.0f, 0.8f}, {0.0f, 0.0f, 0.8f}},
    {"decay 0.5 halves", 0.0f, 0.5f, {1.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 0.5f, 0.25f, 0.125f}},
    {"attack 0.5 closes half the gap", 0.5f, 0.0f, {1.0f, 1.0f, 1.0f}, {0.5f, 0.75f, 0.875f}},
    {"each direction takes its own coefficient",
     0.25f,
     0.75f,
     {1.0f, 0.0f, 1.0f},
     {0.75f, 0.5625f, 0.890625f}},
    {"negative samples count by magnitude",
     0.5f,
     0.5f,
     {-1.0f, -1.0f, 0.25f, -0.25f},
     {0.5f, 0.75f, 0.5f, 0.375f}},
    // Single-precision arithmetic would round the product and then the sum, ending one step
    // above the value that double steps round to once.
    {"each step is worked in double precision",
     0x1.ab07dp-2f,
     0.0f,
     {0x1.fe8f02p-1f},
     {0x1.29a4fap-1f}},
    {"NaN and infinite samples count as silence",
     0.0f,
     0.5f,
     {0.5f, kNaN, kInfinity, -kInfinity, 0.5f},
     {0.5f, 0.25f, 0.125f, 0.0625f, 0.5f}},
};

TEST(Envelope, FollowsTheMagnitudeWithAttackAndDecay) {
    for (const EnvelopeCase& test : kEnvelopeCases) {
        SCOPED_TRACE(test.name);
        EngineUnderTest engine;
        engine.setEnvelopeCoefficients(test.attack, test.decay);

        std::vector<float> envelope;
        for (float sample : test.input) {
            engine.run({sample});
            envelope.push_back(engine.engine().envelope());
        }

        EXPECT_EQ(envelope, test.expected);
    }
}

TEST(Envelope, ANaNSampleLeavesTheMessagesFinite) {
    EngineUnderTest engine;
    engine.followInputAtOnce(0.0f);
    engine.setEnvelopeCoefficients(0.0f, 0.5f);

    engine.run({1.0f, kNaN, kNaN});

    EXPECT_EQ(engine.sent(), (std::vector<Message>{midi({0xB0, 0, 127}), midi({0xB0, 0, 63}),
                                                   midi({0xB0, 0, 31})}));
}

struct RangeCase {
    float input;
    float scale;
    float offset;
    float paced;
};

// The oscillator adds 0.25 on every sample; v = (envelope + 0.25) x scale + offset, at most 1.
const std::vector<RangeCase> kRangeCases = {
    {0.65f, 2.0f, 0.0f, 1.0f},       {0.125f, 2.0f, 0.0f, 0.75f}, {0.125f, 2.0f, -0.5f, 0.25f},
    {0.125f, 0.5f, 0.125f, 0.3125f}, {0.75f, 1.0f, 0.5f, 1.0f},
};

TEST(Envelope, TheSumWithTheOscillatorIsScaledOffsetAndLimitedToOne) {
    for (const RangeCase& test : kRangeCases) {
        SCOPED_TRACE(testing::Message() << "input " << test.input << ", scale " << test.scale
                                        << ", offset " << test.offset);
        EngineUnderTest engine;
        // A square wave at phase 0.5 that does not move holds its amplitude from the first sample.
        engine.oscillator().setSweep(0.0f);
        engine.oscillator().setWaveform(7);
        engine.oscillator().setAmplitude(0.25f);
        engine.followInputAtOnce(0.0f);
        engine.engine().setRange(test.scale, test.offset);

        engine.run({test.input});

        EXPECT_EQ(engine.meter(), test.paced);
    }
}

struct IdleBlock {
    const char* name;
    std::function<void(EngineUnderTest&, std::vector<float>&)> apply;
};

// None of these may read a sample or move the envelope, the pacing counter or the oscillator.
const std::vector<IdleBlock> kIdleBlocks = {
    {"bypassed block",
     [](EngineUnderTest& engine, std::vector<float>& samples) {
         engine.engine().setBypass(true);
         engine.run(samples);
         engine.engine().setBypass(false);
     }},
    {"block of 0 samples",
     [](EngineUnderTest& engine, std::vector<float>& samples) {
         engine.processBlock(samples.data(), 0);
     }},
    {"block of -5 samples",
     [](EngineUnderTest& engine, std::vector<float>& samples) {
         engine.processBlock(samples.data(), -5);
     }},
};

// Memory in the envelope, a running sine and a counter between pacing points, so that anything
// that moves shows in the messages that follow.
void prepareRunningEngine(EngineUnderTest& engine) {
    engine.oscillator().setAmplitude(0.5f);
    engine.oscillator().setFrequency(16.0f);
    engine.followInputAtOnce(2.5f);
    engine.setEnvelopeCoefficients(0.5f, 0.75f);
}

TEST(Envelope, BypassedAndEmptyBlocksChangeNothing) {
    const std::vector<float> input = decayingBursts(600);
    const std::vector<float> before(input.begin(), input.begin() + 301);
    const std::vector<float> after(input.begin() + 301, input.end());
    for (const IdleBlock& idle : kIdleBlocks) {
        SCOPED_TRACE(idle.name);
        EngineUnderTest reference;
        prepareRunningEngine(reference);
        reference.run(before);
        reference.clearSent();
        reference.run(after);
        EngineUnderTest engine;
        prepareRunningEngine(engine);
        engine.run(before);
        const float envelope = engine.engine().envelope();
        const int32_t counter = engine.engine().sampleCounter();
        const float phase = engine.oscillator().getPhase();
        engine.clearSent();

        std::vector<float> loud(64, 1.0f);
        idle.apply(engine, loud);

        EXPECT_EQ(engine.sent(), std::vector<Message>{});
        EXPECT_EQ(engine.engine().envelope(), envelope);
        EXPECT_EQ(engine.engine().sampleCounter(), counter);
        EXPECT_EQ(engine.oscillator().getPhase(), phase);
        engine.run(after);
        EXPECT_EQ(engine.sent(), reference.sent());
    }
}

TEST(Envelope, TheOscillatorAdvancesOnEverySampleWhetherOrNotAMessageIsDue) {
    EngineUnderTest everySample;
    prepareRunningEngine(everySample);
    everySample.engine().setSamplesPerMessage(0.0f);
    EngineUnderTest never;
    prepareRunningEngine(never);
    never.engine().setSamplesPerMessage(1e9f);
    const float start = never.oscillator().getPhase();
    const std::vector<float> input = decayingBursts(300);

    everySample.run(input);
    never.run(input);

    EXPECT_EQ(never.sent(), std::vector<Message>{});
    EXPECT_NE(never.oscillator().getPhase(), start);
    EXPECT_EQ(everySample.oscillator().getPhase(), never.oscillator().getPhase());
}

} // namespace

namespace {

// Decaying bursts of white noise: the input's magnitude jumps above and below the envelope at
// random, as in a drum recording.
std::vector<float> noiseBursts(std::size_t length) {
    std::vector<float> samples(length);
    uint32_t state = 20031117;
    for (std::size_t i = 0; i < length; ++i) {
        state = state * 1664525u + 1013904223u;
        const double noise = static_cast<double>(state >> 8) / (1u << 24) * 2 - 1;
        samples[i] = static_cast<float>(noise * std::exp(-static_cast<double>(i % 700) / 150));
    }
    return samples;
}

// The follower and the pitch wheel worked through sample by sample, plainly: the direction picks
// the coefficient, S = 0 sends on every sample, the silent oscillator adds 0.
std::vector<Message> naivePitchWheel(const std::vector<float>& input, double attack, double decay) {
    std::vector<Message> messages;
    float envelope = 0.0f;
    for (float sample : input) {
        const float level = std::fabs(sample);
        const double coefficient = level > envelope ? attack : decay;
        envelope = static_cast<float>((double{envelope} - level) * coefficient + level);
        const float paced = std::min(envelope, 1.0f);
        const auto wheel = static_cast<int>(std::trunc(double{paced} * 32767));
        messages.push_back(midi({0xE0, (wheel >> 1) & 0x7F, wheel >> 8}));
    }
    return messages;
}

struct FollowerTimes {
    const char* name;
    double attackSamples;
    double decaySamples;
};

const FollowerTimes kFollowerTimes[] = {
    {"attack faster than decay", 441, 1323},
    {"decay faster than attack", 1323, 441},
    {"attack and decay alike", 441, 441},
};

// Fourteen bits of every envelope value go out, so that any difference in the follower's
// arithmetic shows in the messages.
TEST(Envelope, OnNoisyInputEveryBlockSizeGivesTheMessagesOfTheNaiveFollower) {
    const std::vector<float> input = noiseBursts(20000);
    for (const FollowerTimes& times : kFollowerTimes) {
        for (std::size_t blockSize : {1, 7, 64, 512, 4096}) {
            SCOPED_TRACE(testing::Message() << times.name << ", blocks of " << blockSize);
            EngineUnderTest engine;
            engine.selectMode(kPitchWheelMode);
            engine.followInputAtOnce(0.0f);
            engine.engine().setAttackTime(times.attackSamples, EngineUnderTest::kSampleRate);
            engine.engine().setDecayTime(times.decaySamples, EngineUnderTest::kSampleRate);

            engine.run(input, blockSize);

            EXPECT_EQ(engine.sent(), naivePitchWheel(input, engine.engine().attackCoefficient(),
                                                     engine.engine().decayCoefficient()));
        }
    }
}

} // namespace
