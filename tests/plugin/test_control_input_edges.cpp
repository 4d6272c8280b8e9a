// The cases beside the table: the input's packing, the moment input takes effect, event lists
// with nothing to act on, the mask against its parameters, and the note frequencies.
#include "converter/parameter.h"
#include "plugin/test_control_input_observation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace control_input_test {
namespace {

class ControlInput : public testing::Test {
protected:
    void SetUp() override {
        effect.openInput();
        watchTheOscillator(effect);
    }

    EffectOnFakePorts effect;
};

// The input packs the bytes lowest first: 0x90, 0x3C, 0x7F is a note-on for middle C, whatever the
// unused top byte holds.
TEST_F(ControlInput, PackedNoteOnRetunesTheOscillatorTo130Hz) {
    for (uint32_t topByte : {0x00u, 0x5Au, 0xFFu}) {
        SCOPED_TRACE(topByte);
        effect.set(indexOf(Parameter::lfoFrequency), 0.0f);
        effect.processSilence(8192);
        ASSERT_EQ(effect.get(indexOf(Parameter::output)), 1.0f);
        ASSERT_TRUE(effect.deliver(topByte << 24 | 0x7F3C90u));
        effect.processSilence(1);
        EXPECT_EQ(effect.display(indexOf(Parameter::lfoFrequency)), "130.81");
        EXPECT_EQ(effect.get(indexOf(Parameter::output)), 0.0f) << "the fade-in starts again";
    }
}

TEST_F(ControlInput, InputMessagesWaitForTheNextBlock) {
    ASSERT_TRUE(effect.deliver({0xB0, 7, 127}));
    ASSERT_TRUE(effect.deliver({0x91, 61, 100}));
    EXPECT_NE(effect.plugin().parameterValue(indexOf(Parameter::envelopeDecay)), 1.0f);
    EXPECT_EQ(effect.get(indexOf(scaleNoteOf(1))), 0.0f);
    effect.processSilence(1);
    EXPECT_EQ(effect.plugin().parameterValue(indexOf(Parameter::envelopeDecay)), 1.0f);
    EXPECT_EQ(effect.get(indexOf(scaleNoteOf(1))), 1.0f);
}

// What MIDI makes the effect send, from host events before the block or from input queued for
// it, was produced before the block's first sample; the messages of the block carry their own.
// At resolution 1 every sample is a message: the block of four sends at 0, 1, 2 and 3.
TEST_F(ControlInput, WhatMidiSendsBeforeTheBlockCarriesItsFirstSample) {
    for (Road road : {Road::hostEvents, Road::inputPort}) {
        SCOPED_TRACE(testing::PrintToString(road));
        effect.set(indexOf(Parameter::resolution), 1.0f);
        effect.host().clearRecords();
        const uint8_t channelValue = road == Road::hostEvents ? 64 : 127;
        const MidiBytes channelChange = {0xB0, indexOf(Parameter::midiChannel), channelValue};
        if (road == Road::hostEvents) {
            effect.sendEvents({channelChange});
        } else {
            ASSERT_TRUE(effect.deliver(channelChange));
        }
        effect.processBlock({0.5f, 0.5f, 0.5f, 0.5f});

        std::vector<int32_t> allNotesOff;
        std::vector<int32_t> messages;
        for (const vorbel::ReceivedMidi& midi : effect.host().midi()) {
            (midi.bytes[1] == 123 ? allNotesOff : messages).push_back(midi.deltaFrames);
        }
        EXPECT_EQ(allNotesOff, std::vector<int32_t>(16, 0));
        EXPECT_EQ(messages, (std::vector<int32_t>{0, 1, 2, 3}));
    }
}

struct EventListCase {
    const char* name;
    int32_t numEvents;
    bool withForeignEvents;
};

// Lists whose events must all be passed over, though the first pointer leads to a MIDI event
// that would set parameter 7 and restart the oscillator.
TEST_F(ControlInput, EmptyOrForeignEventListsChangeNothing) {
    // clang-format off
    const EventListCase cases[] = {
        // name                        numEvents  foreign events
        {"no events",                  0,         false},
        {"negative count",             -1,        false},
        {"only foreign events",        1,         true},
    };
    // clang-format on
    for (const EventListCase& list : cases) {
        SCOPED_TRACE(list.name);
        const Observation before = observe(effect);
        HostEventList events({{0xB0, 7, 127}, {0x90, 60, 1}}, list.withForeignEvents);
        vst::VstEvents* header = events.get();
        if (list.withForeignEvents) {
            // Only the foreign event that follows each MIDI event stays in the list.
            header->events[0] = header->events[1];
        }
        header->numEvents = list.numEvents;
        effect.dispatch(vst::effProcessEvents, 0, 0, header);
        const Observation after = observe(effect);
        EXPECT_EQ(after.stored, before.stored);
        EXPECT_EQ(after.program, before.program);
        EXPECT_EQ(after.mask, before.mask);
        EXPECT_EQ(after.emitted, before.emitted);
        EXPECT_EQ(after.frequency, before.frequency);
    }
}

// A mask entry that MIDI switched holds until its parameter is applied again, which sets the entry
// from the parameter value.
TEST_F(ControlInput, ReappliedScaleParametersOverrideTheMidiMask) {
    struct Reapplication {
        const char* name;
        int32_t opcode;
        intptr_t value;
    };
    // clang-format off
    const Reapplication cases[] = {
        // name               request               value
        {"resume",            vst::effMainsChanged, 1},
        {"program change",    vst::effSetProgram,   0},
    };
    // clang-format on
    constexpr int32_t kD = indexOf(scaleNoteOf(2));
    for (const Reapplication& reapplication : cases) {
        SCOPED_TRACE(reapplication.name);
        effect.set(kD, 0.0f);
        effect.sendEvents({{0x91, 62, 100}});
        EXPECT_EQ(effect.display(kD), "True");
        EXPECT_EQ(effect.plugin().parameterValue(kD), 0.0f);
        effect.dispatch(reapplication.opcode, 0, reapplication.value);
        EXPECT_EQ(effect.get(kD), 0.0f);
    }
}

// MIDI switches mask entries without touching the parameter values or the program; the read-back
// of parameters 11 to 22 answers the mask itself.
TEST_F(ControlInput, ReadBackOfScaleParametersAnswersTheMidiMask) {
    for (Road road : {Road::hostEvents, Road::inputPort}) {
        SCOPED_TRACE(road == Road::hostEvents ? "host events" : "input port");
        std::vector<MidiBytes> inversion;
        for (int32_t pitchClass = 0; pitchClass < kPitchClasses; ++pitchClass) {
            const bool on = pitchClass % 2 == 1;
            effect.set(indexOf(scaleNoteOf(pitchClass)), on ? 1.0f : 0.0f);
            const auto note = static_cast<uint8_t>(60 + pitchClass);
            inversion.push_back(on ? MidiBytes{0x80, note, 0} : MidiBytes{0x91, note, 100});
        }
        if (road == Road::hostEvents) {
            effect.sendEvents(inversion);
        } else {
            for (const MidiBytes& bytes : inversion) {
                ASSERT_TRUE(effect.deliver(bytes));
            }
            effect.processSilence(1);
        }
        const APluginProgram& current = effect.plugin().program(effect.plugin().getProgram());
        for (int32_t pitchClass = 0; pitchClass < kPitchClasses; ++pitchClass) {
            const int32_t index = indexOf(scaleNoteOf(pitchClass));
            const float set = pitchClass % 2 == 1 ? 1.0f : 0.0f;
            EXPECT_EQ(effect.plugin().parameterValue(index), set) << "index " << index;
            EXPECT_EQ(effect.get(index), 1.0f - set) << "index " << index;
            EXPECT_EQ(current.values[index], set) << "index " << index;
        }
    }
}

struct FrequencyCase {
    float note;
    float frequency;
};

TEST(NoteToFrequency, FollowsTheEqualTemperedScaleFrom440HzAtNote57) {
    const auto tempered = [](double note) {
        return static_cast<float>(440.0 * std::exp2((note - 57.0) / 12.0));
    };
    // clang-format off
    const FrequencyCase cases[] = {
        // note     frequency
        {57.0f,     440.0f},
        {69.0f,     880.0f},
        {45.0f,     220.0f},
        {60.0f,     tempered(60.0)},
        {0.0f,      tempered(0.0)},
        {119.0f,    tempered(119.0)},
        {57.5f,     tempered(57.5)},
        {-1.0f,     -1.0f},
        {-0.5f,     -1.0f},
        {119.5f,    -1.0f},
        {120.0f,    -1.0f},
        {255.0f,    -1.0f},
    };
    // clang-format on
    for (const FrequencyCase& row : cases) {
        EXPECT_FLOAT_EQ(APlugin::noteToFrequency(row.note), row.frequency) << "note " << row.note;
    }
}

} // namespace
} // namespace control_input_test
