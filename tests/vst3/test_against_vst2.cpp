// The VST 3 build against the VST 2.x build, both loaded from their bundles: the same input with
// the same settings gives the same MIDI bytes on the same samples, and so does MIDI control on
// the way (a note that switches the scale, controllers through their assignment, controller
// 123). Program change and channel pressure carry one data byte; the VST 2.x build's second byte
// is whatever its register held, and is not compared.
#include "converter/parameter.h"
#include "host/host_helpers.h"
#include "support/noisy_bursts.h"
#include "vst3/plugin_instance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace vst3_test {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

// Both builds run at this rate; if they differed, the sample positions could not be compared.
constexpr double kSampleRate = 44100;
// Ragged against the input, so that blocks end anywhere.
constexpr int32_t kBlock = 300;

// The value is normalized to 0..1. For a stepped parameter it is the step divided by the last
// step: 2.0f / 15 for midiChannel is step 2 counted from 0, which is channel 3.
struct Setting {
    Parameter parameter;
    float value;
};

// A MIDI message sent before the block with this number.
struct Control {
    // Counted from 0 at the start of the input, without the silent block that both runs process
    // first: block 20 begins at input sample 6000.
    int32_t block;
    MidiBytes bytes;
};

// Settings are applied once, before the silent block. Control messages are matched by block
// number, so their order in the list matters only within one block.
struct Case {
    const char* name;
    std::vector<Setting> settings;
    std::vector<Control> control;
};

// clang-format off
const std::vector<Case> kCases = {
    {"the first program", {}, {}},
    {"controller 7 on channel 3, fast envelope, a message on every sample", {
        {Parameter::midiChannel,      2.0f / 15},
        {Parameter::controllerNumber, 7.0f / 127},
        {Parameter::envelopeAttack,   0.005f},
        {Parameter::envelopeDecay,    0.05f},
        {Parameter::resolution,       1.0f},
    }, {}},
    {"notes, four at once, an octave up, from note 30", {
        {Parameter::statusMode,       1.0f},
        {Parameter::notePolyphony,    3.0f / 23},
        {Parameter::shift,            0.75f},
        {Parameter::noteThreshold,    0.486f},
        {Parameter::noteC,            1.0f},
        {Parameter::noteA,            1.0f},
    }, {}},
    {"pitch wheel with a square oscillator at half amplitude", {
        {Parameter::statusMode,       0.75f},
        {Parameter::lfoWaveform,      7.0f / 8},
        {Parameter::lfoAmplitude,     0.5f},
        {Parameter::lfoFrequency,     0.5f},
        {Parameter::lfoSweep,         0.0f},
    }, {}},
    {"program changes between 20 and 80 %", {
        {Parameter::statusMode,       0.25f},
        {Parameter::rangeMax,         0.2f},
        {Parameter::rangeMin,         0.2f},
    }, {}},
    {"channel pressure on channel 16", {
        {Parameter::statusMode,       0.5f},
        {Parameter::midiChannel,      1.0f},
    }, {}},
    {"notes while MIDI switches the scale, moves controllers and resets the oscillator", {
        {Parameter::statusMode,       1.0f},
        {Parameter::lfoAmplitude,     0.3f},
        {Parameter::lfoFrequency,     0.3f},
    }, {
        {20,  {0x91, 62, 100}},
        {40,  {0xB0, 23, 100}},
        {60,  {0xB5, 6, 3}},
        {80,  {0xB0, 123, 0}},
        {100, {0x80, 62, 0}},
        {110, {0xB2, 2, 0}},
    }},
};
// clang-format on

// Only the bytes a message of its kind carries.
std::vector<StampedMidi> meaningful(std::vector<StampedMidi> messages) {
    for (StampedMidi& message : messages) {
        // Masks off the channel, so that 0xC0 and 0xCF are both seen as program changes.
        const uint8_t kind = message.bytes[0] & 0xF0;
        if (kind == 0xC0 || kind == 0xD0) {
            message.bytes[2] = 0;
        }
    }
    return messages;
}

std::vector<StampedMidi> fromVst2(const Case& testCase, const std::vector<float>& input) {
    vorbel::test::PluginInstance vst2;
    EXPECT_TRUE(vst2.opened());
    vst2.setSampleRate(static_cast<float>(kSampleRate));
    vst2.switchOn();
    for (const Setting& setting : testCase.settings) {
        vst2.set(indexOf(setting.parameter), setting.value);
    }
    // One silent block lets the settings take effect before the input begins. Its messages are not
    // kept, and the VST 3 run drops its own in the same way.
    vst2.feed(std::vector<float>(kBlock, 0.0f), kBlock);
    std::vector<StampedMidi> all;
    for (size_t start = 0; start < input.size(); start += kBlock) {
        const auto block = static_cast<int32_t>(start / kBlock);
        // Control goes in before the block's audio, one message per call, as it takes effect at
        // the first sample of the block in the other run.
        for (const Control& control : testCase.control) {
            if (control.block != block) {
                continue;
            }
            vst::VstMidiEvent event{};
            event.type = vst::kVstMidiType;
            event.byteSize = sizeof event;
            for (size_t i = 0; i < 3; ++i) {
                // The VST 2.x field is made of char; the cast keeps the bits, so a status byte
                // such as 0x91 arrives unchanged even where char is signed.
                event.midiData[i] = static_cast<char>(control.bytes[i]);
            }
            vst::VstEvents events{};
            events.numEvents = 1;
            events.events[0] = reinterpret_cast<vst::VstEvent*>(&event);
            for (const vorbel::test::StampedMidi& midi : vst2.deliver(events)) {
                // Takes off the silent block, so that sample 0 is the first input sample: a
                // message at 6305 becomes 6005.
                all.push_back({midi.sample - kBlock, midi.bytes});
            }
        }
        // The last piece is shorter when the input is no multiple of the block.
        const std::vector<float> piece(
            input.begin() + static_cast<long>(start),
            input.begin() + static_cast<long>(std::min(input.size(), start + kBlock)));
        for (const vorbel::test::StampedMidi& midi : vst2.feed(piece, kBlock)) {
            all.push_back({midi.sample - kBlock, midi.bytes});
        }
    }
    return meaningful(all);
}

// What a VST 3 host makes of the same MIDI: notes as note events, controllers through their
// assignment as parameter changes.
void deliver(PluginInstance& plugin, const MidiBytes& bytes) {
    const uint8_t kind = bytes[0] & 0xF0;
    const auto channel = static_cast<int16>(bytes[0] & 0x0F);
    if (kind == 0xB0) {
        ParamID id = kNoParamId;
        // A failed assertion leaves only this function: the test is marked as failed and the run
        // goes on without this change. ASSERT_EQ also needs the function to return void.
        ASSERT_EQ(plugin.midiMapping->getMidiControllerAssignment(0, channel, bytes[1], id),
                  kResultTrue);
        // Seven-bit values become normalized ones, so 100 turns into about 0.787. Offset 0 puts
        // the change on the first sample of the next block.
        plugin.inputChanges.add(id, 0, bytes[2] / 127.0);
        return;
    }
    Event event{};
    if (kind == 0x90) {
        event.type = Event::kNoteOnEvent;
        // The note ID of -1 says that the host gives none, so a note-off has to be matched by
        // channel and pitch. The event's sample offset stays 0 from its initialization.
        event.noteOn = {channel, bytes[1], 0.0f, bytes[2] / 127.0f, 0, -1};
    } else {
        // Everything that is neither a controller nor a note-on ends up here; the cases above send
        // only note-offs besides those two. Another kind of message would need a branch of its
        // own.
        event.type = Event::kNoteOffEvent;
        event.noteOff = {channel, bytes[1], bytes[2] / 127.0f, -1, 0.0f};
    }
    plugin.inputEvents.addEvent(event);
}

std::vector<StampedMidi> fromVst3(const Case& testCase, const std::vector<float>& input) {
    PluginInstance plugin;
    EXPECT_TRUE(plugin.made());
    EXPECT_TRUE(plugin.start(kSampleRate, kBlock));
    for (const Setting& setting : testCase.settings) {
        // The parameter's index serves directly as its VST 3 ID. The changes wait in the input
        // list and reach the plug-in with the silent block below.
        plugin.inputChanges.add(static_cast<ParamID>(indexOf(setting.parameter)), 0, setting.value);
    }
    EXPECT_EQ(plugin.process(std::vector<float>(kBlock, 0.0f), kBlock), kResultOk);
    // Throws away the messages of the silent block. The sample count keeps running, which is why
    // kBlock is subtracted from the stamps further down.
    plugin.takeMidi();
    for (size_t start = 0; start < input.size(); start += kBlock) {
        const auto block = static_cast<int32_t>(start / kBlock);
        for (const Control& control : testCase.control) {
            if (control.block == block) {
                // Only queues the message; the process call below delivers it together with the
                // block's audio.
                deliver(plugin, control.bytes);
            }
        }
        const std::vector<float> piece(
            input.begin() + static_cast<long>(start),
            input.begin() + static_cast<long>(std::min(input.size(), start + kBlock)));
        EXPECT_EQ(plugin.process(piece, kBlock), kResultOk);
    }
    std::vector<StampedMidi> all = plugin.takeMidi();
    for (StampedMidi& midi : all) {
        midi.sample -= kBlock;
    }
    return meaningful(all);
}

TEST(Vst3AgainstVst2, TheSameInputAndSettingsGiveTheSameMessagesOnTheSameSamples) {
    // Made once, so that both builds and all cases get identical samples.
    const std::vector<float> input = vorbel::test::noisyBursts(44100);
    for (const Case& testCase : kCases) {
        SCOPED_TRACE(testCase.name);
        const std::vector<StampedMidi> vst2 = fromVst2(testCase, input);
        // Two empty runs would compare as equal, so a case must produce more than 20 messages to
        // prove anything.
        EXPECT_GT(vst2.size(), 20u) << "too few messages to compare";
        // The VST 2.x run is the wanted side, so a failure names what the VST 3 build sent instead
        // of it at the first message that differs.
        EXPECT_EQ(firstDifference(fromVst3(testCase, input), vst2), "");
    }
}

} // namespace
} // namespace vst3_test
