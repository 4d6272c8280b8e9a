// Audio as no sane host sends it, and as every host sends it for hours: every block size, every
// sample rate, samples that are no numbers or out of all proportion, and long silence.
#include "converter/parameter.h"
#include "torture/built_plugin.h"
#include "torture/torture_scenarios.h"

#include <cmath>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace torture {
namespace {

constexpr int32_t kBlock = 512;

// The default program sends one message every ceil(S) + 1 samples, with S = (1 - 0.99^(1/128)) ×
// 128 × sr = 0.0100499543... × sr samples per message, worked out for each rate.
double messagesPerSecond(float sampleRate) {
    // clang-format off
    constexpr std::pair<float, int> kIntervals[] = {
        {8000.0f, 82},     {11025.0f, 112},   {16000.0f, 162},   {22050.0f, 223},
        {32000.0f, 323},   {44100.0f, 445},   {48000.0f, 484},   {88200.0f, 888},
        {96000.0f, 966},   {176400.0f, 1774}, {192000.0f, 1931}, {352800.0f, 3547},
        {384000.0f, 3861},
    };
    // clang-format on
    for (const auto& [rate, interval] : kIntervals) {
        if (rate == sampleRate) {
            return static_cast<double>(sampleRate) / interval;
        }
    }
    ADD_FAILURE() << "no pacing interval worked out for " << sampleRate << " Hz";
    return 0.0;
}

void feedSteady(const EffectDriver& effect, float level, int64_t frames) {
    std::vector<float> block(kBlock, level);
    std::vector<float> output(kBlock);
    for (int64_t done = 0; done < frames; done += kBlock) {
        effect.process(block.data(), output.data(),
                       static_cast<int32_t>(std::min<int64_t>(kBlock, frames - done)));
    }
}

void feedKind(const EffectDriver& effect, SampleKind kind, int64_t frames, Random& random) {
    std::vector<float> output(kBlock);
    for (int64_t done = 0; done < frames; done += kBlock) {
        std::vector<float> block = samplesOf(kind, kBlock, random);
        effect.process(block.data(), output.data(), kBlock);
    }
}

using Audio = BuiltPlugin;

TEST_F(Audio, EveryBlockSizeWithEveryKindOfSample) {
    runEveryBlockSize(effect, random);
    expectParameterAnswersInRange(effect);
}

TEST_F(Audio, EverySampleRateAnswersSanely) {
    runEverySampleRate(effect, random);
}

// The message rate follows each new sample rate from the resume on.
TEST_F(Audio, EverySampleRateTakesEffectAtTheResume) {
    for (float rate : kSampleRates) {
        effect.changeSampleRate(rate);
        const uint64_t before = midiEventsReceived();
        feedSteady(effect, 0.5f, static_cast<int64_t>(rate));
        EXPECT_NEAR(static_cast<double>(midiEventsReceived() - before), messagesPerSecond(rate),
                    1.0)
            << rate << " Hz";
    }
}

// A minute of silence after a loud second: the envelope dies away to nothing, and messages keep
// coming at their rate to the very end.
TEST_F(Audio, AMinuteOfSilenceAfterALoudSecond) {
    constexpr float kRate = 44100.0f;
    feedSteady(effect, 0.8f, static_cast<int64_t>(kRate));
    feedSteady(effect, 0.0f, static_cast<int64_t>(59 * kRate));
    const uint64_t before = midiEventsReceived();
    feedSteady(effect, 0.0f, static_cast<int64_t>(kRate));
    EXPECT_NEAR(static_cast<double>(midiEventsReceived() - before), messagesPerSecond(kRate), 1.0);
    EXPECT_EQ(lastMidiMessage(), (MidiBytes{0xB0, 0, 0}));
    EXPECT_EQ(effect.get(indexOf(Parameter::output)), 0.0f);
}

class HostileSamples : public BuiltPlugin,
                       public ::testing::WithParamInterface<std::tuple<int32_t, SampleKind>> {};

// A second of hostile samples leaves nothing behind: two seconds of a steady level later, the
// effect sends what a fresh instance sends for that level alone.
TEST_P(HostileSamples, LeaveNoTraceInTheConversion) {
    const auto [mode, kind] = GetParam();
    const float modeValue = static_cast<float>(mode / 4.0);
    effect.set(indexOf(Parameter::statusMode), modeValue);
    feedKind(effect, kind, 44100, random);
    feedSteady(effect, 0.5f, 2 * 44100);
    const MidiBytes afterHostile = lastMidiMessage();

    EffectDriver fresh = openBuiltPlugin();
    ASSERT_NE(fresh.effect(), nullptr);
    fresh.set(indexOf(Parameter::statusMode), modeValue);
    feedSteady(fresh, 0.5f, 2 * 44100);
    EXPECT_EQ(afterHostile, lastMidiMessage());
    expectParameterAnswersInRange(effect);
}

INSTANTIATE_TEST_SUITE_P(EveryModeAndKind, HostileSamples,
                         ::testing::Combine(::testing::Range(0, kStatusModeCount),
                                            ::testing::Values(SampleKind::notANumber,
                                                              SampleKind::infinite,
                                                              SampleKind::denormal,
                                                              SampleKind::huge, SampleKind::mixed)),
                         [](const auto& instance) {
                             return "mode" + std::to_string(std::get<0>(instance.param)) + "_" +
                                    sampleKindName(std::get<1>(instance.param));
                         });

} // namespace
} // namespace torture
