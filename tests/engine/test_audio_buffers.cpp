/*
 * Checks how the two audio entries treat the host's buffers. `process` must leave input and output
 * as they were, while `processReplacing` must write silence, also when both are the same memory.
 * The messages made by `process` on separate buffers serve as the reference for the other cases,
 * so each test prepares its engine in the same way.
 */
#include "engine_under_test.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Differs from the 0 of silence, so a buffer left alone can be told from one that was cleared.
constexpr float kUntouched = 7.0f;

void prepare(EngineUnderTest& engine) {
    engine.followInputAtOnce(2.5f);
    // Must follow followInputAtOnce, which sets both coefficients to 0 itself.
    engine.probe().setEnvelopeCoefficients(0.5f, 0.75f);
}

// The messages of the reference path: `process` with separate buffers.
std::vector<Message> messagesOfProcess(const std::vector<float>& input) {
    // A fresh engine, so no envelope or pacing state from the tested one leaks into the reference.
    EngineUnderTest engine;
    prepare(engine);
    engine.run(input);
    return engine.sent();
}

TEST(AudioBuffers, ProcessReadsOnlyAndLeavesTheOutputAlone) {
    EngineUnderTest engine;
    prepare(engine);
    const std::vector<float> input = decayingBursts(512);
    std::vector<float> samples = input;
    std::vector<float> output(input.size(), kUntouched);
    float* in = samples.data();
    float* out = output.data();

    engine.plugin().process(&in, &out, static_cast<int32_t>(samples.size()));

    EXPECT_EQ(samples, input);
    EXPECT_EQ(output, std::vector<float>(input.size(), kUntouched));
    // Shows that the input was really processed; the buffer checks alone would also pass if the
    // call did nothing.
    EXPECT_FALSE(engine.sent().empty());
}

TEST(AudioBuffers, ProcessReplacingWithSeparateBuffersSilencesTheOutput) {
    EngineUnderTest engine;
    prepare(engine);
    const std::vector<float> input = decayingBursts(512);
    std::vector<float> samples = input;
    std::vector<float> output(input.size(), kUntouched);
    float* in = samples.data();
    float* out = output.data();

    engine.plugin().processReplacing(&in, &out, static_cast<int32_t>(samples.size()));

    EXPECT_EQ(samples, input);
    EXPECT_EQ(output, std::vector<float>(input.size(), 0.0f));
    EXPECT_EQ(engine.sent(), messagesOfProcess(input));
}

TEST(AudioBuffers, ProcessReplacingInPlaceReadsTheInputBeforeSilencingIt) {
    EngineUnderTest engine;
    prepare(engine);
    const std::vector<float> input = decayingBursts(512);
    std::vector<float> buffer = input;
    float* channel = buffer.data();

    // Input and output are one buffer, so clearing it before the engine has read it would feed the
    // engine zeros and change the messages.
    engine.plugin().processReplacing(&channel, &channel, static_cast<int32_t>(buffer.size()));

    EXPECT_EQ(buffer, std::vector<float>(input.size(), 0.0f));
    EXPECT_EQ(engine.sent(), messagesOfProcess(input));
}

TEST(AudioBuffers, OnlyTheFirstInputChannelIsRead) {
    EngineUnderTest engine;
    prepare(engine);
    const std::vector<float> input = decayingBursts(512);
    std::vector<float> first = input;
    // A constant full-level signal, so that mixing in this channel would disturb the envelope.
    std::vector<float> second(input.size(), 1.0f);
    float* inputs[] = {first.data(), second.data()};
    std::vector<float> output(input.size());
    float* outputs[] = {output.data(), output.data()};

    engine.plugin().process(inputs, outputs, static_cast<int32_t>(input.size()));

    EXPECT_EQ(engine.sent(), messagesOfProcess(input));
}

} // namespace
