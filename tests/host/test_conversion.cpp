// Audio in, MIDI out: parameters and programs set through the record as a host sets them, audio
// fed through process, and the MIDI the host receives compared byte for byte with what the
// conversion rules make of the same samples.
#include "converter/parameter.h"
#include "host/host_helpers.h"

#include <set>

namespace vorbel::test {
namespace {

class Conversion : public HostedPlugin {};

// A rise to a loud steady level, a quieter stretch and silence: the envelope climbs, settles and
// decays over several messages.
std::vector<float> loudThenQuietThenSilent() {
    return concatenated(concatenated(steady(0.8f, 3000), steady(0.3f, 3000)), steady(0.0f, 3000));
}

TEST_F(Conversion, ControllerModeOnChannelThreeFollowsTheEnvelope) {
    plugin.selectProgram(2);
    plugin.set(indexOf(Parameter::midiChannel), 2.0f / 15);       // MIDI channel 3
    plugin.set(indexOf(Parameter::controllerNumber), 7.0f / 127); // controller 7
    plugin.set(indexOf(Parameter::resolution), 0.995f);
    plugin.set(indexOf(Parameter::envelopeAttack), 0.05f);
    plugin.set(indexOf(Parameter::envelopeDecay), 0.05f);
    const std::vector<float> input = loudThenQuietThenSilent();

    rules::Engine engine({.resolution = 0.995f, .attack = 0.05f, .decay = 0.05f});
    const auto expected = rules::continuousMessages(engine, input, [](float value) {
        return MidiBytes{0xB2, 0x07, static_cast<uint8_t>(rules::truncated(value, 127))};
    });
    EXPECT_EQ(plugin.feed(input), expected);

    std::set<int> values;
    for (const StampedMidi& midi : expected) {
        values.insert(midi.bytes[2]);
    }
    EXPECT_EQ(*values.rbegin(), 101) << "the loud stretch settles at trunc(0.8 x 127)";
    EXPECT_GT(values.size(), 10u) << "the envelope must move across many messages";
}

struct ContinuousMode {
    const char* name;
    float statusMode;
    // For the messages whose second data byte the mode leaves alone, only two bytes count.
    bool hasSecondDataByte;
    MidiBytes (*message)(float value);
};

MidiBytes programChange(float value) {
    return {0xC2, static_cast<uint8_t>(rules::truncated(value, 127)), 0};
}
MidiBytes channelPressure(float value) {
    return {0xD2, static_cast<uint8_t>(rules::truncated(value, 127)), 0};
}
// data 2 is w shr 8 of w = trunc(v x 32767); with data 1 it forms the 14-bit wheel position w/2.
MidiBytes pitchWheel(float value) {
    const int32_t wheel = rules::truncated(value, 32767);
    return {0xE2, static_cast<uint8_t>((wheel >> 1) & 0x7F), static_cast<uint8_t>(wheel >> 8)};
}

std::vector<StampedMidi> withoutSecondDataByte(std::vector<StampedMidi> messages) {
    for (StampedMidi& midi : messages) {
        midi.bytes[2] = 0;
    }
    return messages;
}

TEST_F(Conversion, EveryContinuousModeTurnsEachPacedValueIntoOneMessage) {
    const ContinuousMode modes[] = {
        {"program change", 0.25f, false, programChange},
        {"channel pressure", 0.5f, false, channelPressure},
        {"pitch wheel", 0.75f, true, pitchWheel},
    };
    for (const ContinuousMode& mode : modes) {
        PluginInstance instance;
        ASSERT_TRUE(instance.opened());
        instance.set(indexOf(Parameter::statusMode), mode.statusMode);
        instance.set(indexOf(Parameter::midiChannel), 2.0f / 15);
        instance.set(indexOf(Parameter::resolution), 0.999f);
        const std::vector<float> input = loudThenQuietThenSilent();

        rules::Engine engine({.resolution = 0.999f});
        const auto expected = rules::continuousMessages(engine, input, mode.message);
        ASSERT_FALSE(expected.empty());
        const auto received = instance.feed(input);
        if (mode.hasSecondDataByte) {
            EXPECT_EQ(received, expected) << mode.name;
        } else {
            EXPECT_EQ(withoutSecondDataByte(received), expected) << mode.name;
        }
    }
}

TEST_F(Conversion, NoteModePlaysTheNotesOfTheScaleMaskOnly) {
    plugin.selectProgram(3);
    plugin.set(indexOf(Parameter::statusMode), 1.0f);       // note mode
    plugin.set(indexOf(Parameter::midiChannel), 2.0f / 15); // MIDI channel 3
    plugin.set(indexOf(Parameter::noteVelocity), 0.5f);     // velocity Round(63) + 1
    plugin.set(indexOf(Parameter::notePolyphony),
               2.0f / 23);                                // polyphony 2: three notes sound at most
    plugin.set(indexOf(Parameter::noteThreshold), 0.25f); // threshold Round(0.0625 x 127) = 8
    plugin.set(indexOf(Parameter::resolution), 0.9999f);
    plugin.set(indexOf(Parameter::envelopeAttack), 0.02f);
    plugin.set(indexOf(Parameter::envelopeDecay), 0.02f);
    rules::NoteSettings notes{.channel = 2, .velocity = 64, .polyphony = 2, .threshold = 8};
    for (int pitchClass = 0; pitchClass < 12; ++pitchClass) {
        const bool on = pitchClass == 0 || pitchClass == 4 || pitchClass == 7 || pitchClass == 9;
        plugin.set(indexOf(scaleNoteOf(pitchClass)), on ? 1.0f : 0.0f); // C, E, G and A
        notes.scaleMask[static_cast<size_t>(pitchClass)] = on;
    }
    const std::vector<float> input = loudThenQuietThenSilent();

    rules::Engine engine({.resolution = 0.9999f, .attack = 0.02f, .decay = 0.02f});
    const auto expected = rules::Notes(notes).run(engine, input);
    EXPECT_EQ(plugin.feed(input), expected);

    int noteOns = 0;
    for (const StampedMidi& midi : expected) {
        if (midi.bytes[0] == 0x92) {
            ++noteOns;
            const int pitchClass = midi.bytes[1] % 12;
            EXPECT_TRUE(pitchClass == 0 || pitchClass == 4 || pitchClass == 7 || pitchClass == 9);
            EXPECT_GE(int{midi.bytes[1]}, 8);
        }
    }
    EXPECT_GT(noteOns, 3) << "enough notes that the ring of three wraps";
}

TEST_F(Conversion, NoteModeShiftsEveryNote) {
    plugin.set(indexOf(Parameter::statusMode), 1.0f);
    plugin.set(indexOf(Parameter::shift), 0.75f); // shift Round(0.25 x 48) = +12
    plugin.set(indexOf(Parameter::resolution), 1.0f);
    plugin.set(indexOf(Parameter::envelopeAttack), 0.0f);
    const std::vector<float> input = concatenated(steady(0.8f, 600), steady(0.5f, 600));

    // Program 0's scale mask: d#, f, g and g#; its threshold Round(0.04 x 127) = 5.
    rules::NoteSettings notes{.velocity = 127, .shift = 12, .threshold = 5};
    for (size_t pitchClass : {3, 5, 7, 8}) {
        notes.scaleMask[pitchClass] = true;
    }
    rules::Engine engine({.resolution = 1.0f, .attack = 0.0f});
    EXPECT_EQ(plugin.feed(input), rules::Notes(notes).run(engine, input));
}

// A host places each event at its deltaFrames within the block: in blocks of any size every
// message lands on the sample that produced it, the note-off and note-on of note mode alike.
TEST(ConversionInBlocks, EveryMessageLandsOnItsSampleWhateverTheBlockSize) {
    const std::vector<float> input = loudThenQuietThenSilent();
    rules::Engine controllerEngine({.resolution = 0.995f});
    const auto controllers = rules::continuousMessages(controllerEngine, input, [](float value) {
        return MidiBytes{0xB0, 0, static_cast<uint8_t>(rules::truncated(value, 127))};
    });
    // Program 0's scale mask: d#, f, g and g#; its threshold Round(0.04 x 127) = 5.
    rules::NoteSettings noteSettings{.velocity = 127, .threshold = 5};
    for (size_t pitchClass : {3, 5, 7, 8}) {
        noteSettings.scaleMask[pitchClass] = true;
    }
    rules::Engine noteEngine({.resolution = 0.9999f});
    const auto notes = rules::Notes(noteSettings).run(noteEngine, input);
    ASSERT_GT(notes.size(), 6u);

    for (size_t blockSize : {1, 3, 64, 512, 4096}) {
        SCOPED_TRACE(blockSize);
        PluginInstance controllerMode;
        ASSERT_TRUE(controllerMode.opened());
        controllerMode.set(indexOf(Parameter::resolution), 0.995f);
        EXPECT_EQ(controllerMode.feed(input, blockSize), controllers);

        PluginInstance noteMode;
        ASSERT_TRUE(noteMode.opened());
        noteMode.set(indexOf(Parameter::statusMode), 1.0f); // note mode
        noteMode.set(indexOf(Parameter::resolution), 0.9999f);
        EXPECT_EQ(noteMode.feed(input, blockSize), notes);
    }
}

// All-notes-off that a host request or closing sends leaves outside any block: at 0.
TEST_F(Conversion, EventsSentOutsideTheAudioCallCarryNoOffset) {
    plugin.set(indexOf(Parameter::resolution), 1.0f);
    plugin.feed(steady(0.5f, 512), 512);
    plugin.host.clearRecords();

    plugin.set(indexOf(Parameter::midiChannel), 0.5f);
    // A channel change from the host's MIDI: the MIDI channel's controller, on channel 1.
    vst::VstMidiEvent channelChange{};
    channelChange.type = vst::kVstMidiType;
    channelChange.byteSize = sizeof channelChange;
    channelChange.midiData[0] = static_cast<char>(kControlChange);
    channelChange.midiData[1] = static_cast<char>(indexOf(Parameter::midiChannel));
    vst::VstEvents list{};
    list.numEvents = 1;
    list.events[0] = reinterpret_cast<vst::VstEvent*>(&channelChange);
    plugin.host.dispatch(vst::effProcessEvents, 0, 0, &list);
    EXPECT_EQ(plugin.host.close(), 1);

    const std::vector<ReceivedMidi> received = plugin.host.midi();
    EXPECT_EQ(bytesOf(received), allNotesOffBursts(3));
    for (const ReceivedMidi& midi : received) {
        EXPECT_EQ(midi.deltaFrames, 0);
    }
}

} // namespace
} // namespace vorbel::test
