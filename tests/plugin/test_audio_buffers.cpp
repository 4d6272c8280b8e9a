/*
 * Feeds the same decaying bursts through the plug-in's two audio entries under different buffer
 * layouts and compares the messages sent with a reference run. Every engine goes through the same
 * preparation, so a difference in messages can only come from the entry or the buffers. The
 * reference is computed on a fresh engine, because envelope state carries over between blocks.
 */
#include "converter/parameter.h"
#include "plugin/plugin_under_test.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Differs from the 0.0f of silence, so an output left alone can be told from one that was cleared.
constexpr float kUntouched = 7.0f;

// An envelope with memory and a pause between messages.
void prepare(PluginUnderTest& engine) {
    // Must come first: it sets attack, decay and resolution itself and would overwrite the values
    // below.
    engine.followInputAtOnce();
    engine.set(indexOf(Parameter::envelopeAttack), 0.002f);
    engine.set(indexOf(Parameter::envelopeDecay), 0.004f);
    engine.set(indexOf(Parameter::resolution), 0.99f);
}

// The messages of the reference path: `process` with separate buffers.
std::vector<Message> messagesOfProcess(const std::vector<float>& input) {
    PluginUnderTest engine;
    prepare(engine);
    engine.run(input);
    return engine.sent();
}

// With separate buffers both entries read the input without writing it; only the replacing one
// writes the output, with silence.
struct SeparateBuffersCase {
    const char* entry;
    void (APlugin::*run)(float**, float**, int32_t);
    // Expected in every output sample after the call.
    float outputAfter;
};

const SeparateBuffersCase kSeparateBuffersCases[] = {
    {"process", &APlugin::process, kUntouched},
    {"processReplacing", &APlugin::processReplacing, 0.0f},
};

TEST(AudioBuffers, WithSeparateBuffersTheInputIsOnlyReadAndOnlyReplacingWritesTheOutput) {
    const std::vector<float> input = decayingBursts(512);
    const std::vector<Message> reference = messagesOfProcess(input);
    // Two empty message lists would compare equal and prove nothing.
    ASSERT_FALSE(reference.empty());
    for (const SeparateBuffersCase& test : kSeparateBuffersCases) {
        SCOPED_TRACE(test.entry);
        PluginUnderTest engine;
        prepare(engine);
        std::vector<float> samples = input;
        std::vector<float> output(input.size(), kUntouched);
        float* in = samples.data();
        float* out = output.data();

        (engine.plugin().*test.run)(&in, &out, static_cast<int32_t>(samples.size()));

        EXPECT_EQ(samples, input);
        EXPECT_EQ(output, std::vector<float>(input.size(), test.outputAfter));
        EXPECT_EQ(engine.sent(), reference);
    }
}

TEST(AudioBuffers, ProcessReplacingInPlaceReadsTheInputBeforeSilencingIt) {
    PluginUnderTest engine;
    prepare(engine);
    const std::vector<float> input = decayingBursts(512);
    std::vector<float> buffer = input;
    // One pointer serves as input and output, so clearing the output before reading would leave
    // only zeros to follow.
    float* channel = buffer.data();

    engine.plugin().processReplacing(&channel, &channel, static_cast<int32_t>(buffer.size()));

    EXPECT_EQ(buffer, std::vector<float>(input.size(), 0.0f));
    EXPECT_EQ(engine.sent(), messagesOfProcess(input));
}

TEST(AudioBuffers, OnlyTheFirstInputChannelIsRead) {
    PluginUnderTest engine;
    prepare(engine);
    const std::vector<float> input = decayingBursts(512);
    std::vector<float> first = input;
    // A constant 1.0 would disturb the envelope, and with it the messages, if this channel were
    // mixed in.
    std::vector<float> second(input.size(), 1.0f);
    float* inputs[] = {first.data(), second.data()};
    std::vector<float> output(input.size());
    // Both output channels may share a buffer here, since its contents are not checked.
    float* outputs[] = {output.data(), output.data()};

    engine.plugin().process(inputs, outputs, static_cast<int32_t>(input.size()));

    EXPECT_EQ(engine.sent(), messagesOfProcess(input));
}

} // namespace
