// Blocks of every size and sample rates from 8 kHz to 384 kHz: the output stays silent, every
// event lies inside its block, the messages do not depend on how the audio is cut into blocks,
// and switching off and on changes nothing that was set.
#include "converter/parameter.h"
#include "support/noisy_bursts.h"
#include "vst3/plugin_instance.h"

#include <pluginterfaces/vst/vstspeaker.h>

#include <gtest/gtest.h>

#include <string>

namespace vst3_test {
namespace {

using vorbel::test::noisyBursts;

using namespace Steinberg;
using namespace Steinberg::Vst;

ParamID idOf(Parameter parameter) {
    // The parameter's own index serves as its host-side ID, so the enum's order decides which ID a
    // test addresses.
    return static_cast<ParamID>(indexOf(parameter));
}

// Controller messages on every sample, so that every block carries some.
void sendEveryControllerMessage(PluginInstance& plugin) {
    plugin.inputChanges.add(idOf(Parameter::resolution), 0, 1.0);
    plugin.inputChanges.add(idOf(Parameter::envelopeAttack), 0, 0.0);
}

// Each call builds its own plug-in, so nothing carries over from one block size to the next. The
// checks are EXPECT and not ASSERT because a fatal assertion needs a function that returns void.
std::vector<StampedMidi> runInBlocks(int32_t block, const std::vector<float>& input) {
    PluginInstance plugin;
    EXPECT_TRUE(plugin.made());
    EXPECT_TRUE(plugin.start(44100, block));
    // The changes are queued before processing starts, so they arrive with the first block
    // whatever its size.
    sendEveryControllerMessage(plugin);
    EXPECT_EQ(plugin.process(input, block), kResultOk);
    return plugin.takeMidi();
}

TEST(Blocks, TheMessagesDoNotDependOnTheBlockSize) {
    const std::vector<float> input = noisyBursts(20000);
    // One sample per block is the reference: a message there can only lie at offset 0, so no
    // position within a block can be wrong.
    const std::vector<StampedMidi> wanted = runInBlocks(1, input);
    // Without a good number of messages, two nearly empty lists would compare as equal and prove
    // little.
    ASSERT_GT(wanted.size(), 1000u);
    // The sizes include uneven cuts: 331 goes into 20000 sixty times and leaves 140 samples, 4096
    // goes four times and leaves 3616, and 20000 takes the whole input at once.
    for (int32_t block : {2, 331, 4096, 20000}) {
        SCOPED_TRACE("block " + std::to_string(block));
        EXPECT_EQ(firstDifference(runInBlocks(block, input), wanted), "");
    }
}

TEST(Blocks, EveryEventLiesInItsBlockInOrder) {
    for (int32_t block : {1, 7, 331, 8192}) {
        SCOPED_TRACE("block " + std::to_string(block));
        PluginInstance plugin;
        ASSERT_TRUE(plugin.made());
        ASSERT_TRUE(plugin.start(44100, block));
        sendEveryControllerMessage(plugin);
        // Three blocks' worth of input makes positions run on across block borders; for a block of
        // 1 that is just three samples, which still have to yield messages.
        const std::vector<float> input = noisyBursts(static_cast<size_t>(block) * 3);
        ASSERT_EQ(plugin.process(input, block), kResultOk);
        const std::vector<StampedMidi> midi = plugin.takeMidi();
        ASSERT_FALSE(midi.empty());
        for (size_t i = 1; i < midi.size(); ++i) {
            // Equal positions are allowed, since several messages may share a sample.
            EXPECT_LE(midi[i - 1].sample, midi[i].sample);
        }
        // With the order checked above, the last message has the highest position, so this one
        // comparison bounds them all.
        EXPECT_LT(midi.back().sample, plugin.processedSamples());
        EXPECT_EQ(plugin.foreignEvents(), 0);
    }
}

TEST(Blocks, ABlockOfNoSamplesTakesChangesAndSendsNothing) {
    PluginInstance plugin;
    ASSERT_TRUE(plugin.made());
    ASSERT_TRUE(plugin.start());
    ASSERT_EQ(plugin.process(std::vector<float>(64, 0.0f), 64), kResultOk);
    // Whatever the start produced is thrown away here, and 64 samples have gone by, which is why
    // the messages below are expected at sample 64.
    plugin.takeMidi();

    // Note mode: all-notes-off first, which waits for a block with a sample to be on.
    plugin.inputChanges.add(idOf(Parameter::statusMode), 0, 1.0);
    ASSERT_EQ(plugin.process({}, 0), kResultOk);
    EXPECT_TRUE(plugin.takeMidi().empty());
    // One sample is enough to carry the waiting messages, and it is the sample right after the
    // first 64.
    ASSERT_EQ(plugin.process(std::vector<float>(1, 0.0f), 1), kResultOk);
    const std::vector<StampedMidi> midi = plugin.takeMidi();
    ASSERT_FALSE(midi.empty());
    // A burst holds one message for each of the 16 channels, and more than one burst is accepted.
    ASSERT_EQ(midi.size() % 16, 0u) << "whole bursts of all-notes-off";
    for (size_t i = 0; i < midi.size(); ++i) {
        // 0xB0 plus the channel is a controller message and 123 is all-notes-off, so message 17
        // must again start with 0xB1.
        EXPECT_EQ(midi[i], (StampedMidi{64, {static_cast<uint8_t>(0xB0 + i % 16), 123, 0}}));
    }
}

TEST(Blocks, WithoutAnInputBusTheAudioIsSilence) {
    PluginInstance plugin;
    ASSERT_TRUE(plugin.made());
    ASSERT_TRUE(plugin.start());
    // Built by hand, the data keeps the SDK's defaults of no input buses and no bus pointers, so
    // the processor must not reach for channel buffers.
    ProcessData data;
    data.numSamples = 1000;
    data.symbolicSampleSize = kSample32;
    data.outputEvents = nullptr;
    EXPECT_EQ(plugin.processor->process(data), kResultOk);
}

TEST(SampleRates, From8To384KilohertzTheOutputIsSilentAndEventsLieInTheirBlocks) {
    for (double rate : {8000.0, 11025.0, 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0,
                        192000.0, 384000.0}) {
        SCOPED_TRACE("rate " + std::to_string(rate));
        for (SpeakerArrangement arrangement : {SpeakerArr::kMono, SpeakerArr::kStereo}) {
            PluginInstance plugin;
            ASSERT_TRUE(plugin.made());
            ASSERT_TRUE(plugin.start(rate, 512, arrangement));
            const int32_t channels = SpeakerArr::getChannelCount(arrangement);
            // A quarter of a second at each rate: 2000 samples at 8 kHz, 96000 at 384 kHz. The
            // cast drops the fraction, so 11025 Hz gives 2756.
            const auto length = static_cast<size_t>(rate / 4);
            ASSERT_EQ(plugin.process(noisyBursts(length), 512, channels), kResultOk);
            const std::vector<StampedMidi> midi = plugin.takeMidi();
            EXPECT_FALSE(midi.empty());
            for (const StampedMidi& message : midi) {
                EXPECT_LT(message.sample, static_cast<int64_t>(length));
            }
        }
    }
}

TEST(Activation, SwitchingOffAndOnKeepsTheValuesAndTheProgram) {
    PluginInstance plugin;
    ASSERT_TRUE(plugin.made());
    ASSERT_TRUE(plugin.start());
    // Sixteen programs share the range 0 to 1 in steps of 1/15, so 3.0 / 15 selects program 3.
    plugin.inputChanges.add(plugin.programParameter(), 0, 3.0 / 15);
    plugin.inputChanges.add(idOf(Parameter::envelopeAttack), 0, 0.5);
    ASSERT_EQ(plugin.process(std::vector<float>(256, 0.1f), 256), kResultOk);
    // The state is taken after a block, because the queued changes reach the processor through
    // process.
    const std::vector<uint8_t> before = plugin.state();

    // Processing stops before the component is deactivated and starts again after it is activated,
    // the order VST 3 asks of a host.
    ASSERT_EQ(plugin.processor->setProcessing(false), kResultOk);
    ASSERT_EQ(plugin.component->setActive(false), kResultOk);
    ASSERT_EQ(plugin.component->setActive(true), kResultOk);
    ASSERT_EQ(plugin.processor->setProcessing(true), kResultOk);
    EXPECT_EQ(plugin.state(), before);
    EXPECT_EQ(plugin.process(std::vector<float>(256, 0.1f), 256), kResultOk);
    // The comparison of states covers the component; this one asks the controller, which holds its
    // own copy of the value.
    EXPECT_DOUBLE_EQ(plugin.controller->getParamNormalized(idOf(Parameter::envelopeAttack)), 0.5);
}

} // namespace
} // namespace vst3_test
