// What a host may get wrong: every malformed input has one outcome, and nothing is read or written
// outside the buffers the host gave (the sanitizer runs prove the second half).
#include "lv2/effect_under_test.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using lv2_test::EffectUnderTest;
using lv2_test::SequenceBuffer;

constexpr std::array<uint8_t, 3> kAttackToOne = {0xB0, 6, 127};

float attackOf(EffectUnderTest& lv2) {
    return lv2.effect().parameterValue(Parameter::envelopeAttack);
}

// Each malformed or foreign event is passed over; a good controller before it still counts where
// the sequence stays readable.
TEST(Lv2BadInput, EventsThatAreNotThreeByteMidiInsideTheBlockAreIgnored) {
    struct Case {
        const char* name;
        void (*fill)(EffectUnderTest& lv2);
    };
    const Case cases[] = {
        {"an event past the block's end",
         [](EffectUnderTest& lv2) { lv2.sendMidi(16, kAttackToOne); }},
        {"an event before the block", [](EffectUnderTest& lv2) { lv2.sendMidi(-1, kAttackToOne); }},
        {"a two-byte MIDI event",
         [](EffectUnderTest& lv2) {
             lv2.input().append(0, lv2.urid(LV2_MIDI__MidiEvent), {0xB0, 6});
         }},
        {"a four-byte MIDI event",
         [](EffectUnderTest& lv2) {
             lv2.input().append(0, lv2.urid(LV2_MIDI__MidiEvent), {0xB0, 6, 127, 0});
         }},
        {"an atom of another type",
         [](EffectUnderTest& lv2) {
             lv2.input().append(0, lv2.urid(LV2_ATOM__Int), {0xB0, 6, 127, 0});
         }},
        {"a sequence in beat time",
         [](EffectUnderTest& lv2) {
             lv2.sendMidi(0, kAttackToOne);
             lv2.input().sequence()->body.unit = lv2.urid(LV2_ATOM__beatTime);
         }},
        {"a buffer that is no sequence",
         [](EffectUnderTest& lv2) {
             lv2.sendMidi(0, kAttackToOne);
             lv2.input().sequence()->atom.type = lv2.urid(LV2_ATOM__Chunk);
         }},
        {"a sequence shorter than its header",
         [](EffectUnderTest& lv2) {
             lv2.sendMidi(0, kAttackToOne);
             lv2.input().sequence()->atom.size = 4;
         }},
        {"an event that claims more than the sequence holds",
         [](EffectUnderTest& lv2) {
             lv2.sendMidi(0, kAttackToOne);
             lv2.input().sequence()->atom.size -= 8;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EffectUnderTest lv2;
        lv2.settle();
        c.fill(lv2);
        lv2.run(std::vector<float>(16, 0.0f));
        EXPECT_EQ(attackOf(lv2), 0.01f);
    }
}

TEST(Lv2BadInput, AnEventThatOverrunsTheSequenceEndsItButWhatCameBeforeCounts) {
    EffectUnderTest lv2;
    lv2.settle();
    lv2.sendMidi(0, {0xB0, 7, 127});
    lv2.sendMidi(1, kAttackToOne);
    // The second event's body now claims 64 bytes more than there are.
    auto* second = reinterpret_cast<LV2_Atom_Event*>(
        reinterpret_cast<uint8_t*>(&lv2.input().sequence()->body) + sizeof(LV2_Atom_Sequence_Body) +
        24);
    second->body.size += 64;
    lv2.run(std::vector<float>(16, 0.0f));
    EXPECT_EQ(lv2.effect().parameterValue(Parameter::envelopeDecay), 1.0f);
    EXPECT_EQ(attackOf(lv2), 0.01f);
}

// A message on every sample, into output buffers of several sizes: what fits is written, the rest
// counted, and nothing lands past the capacity.
TEST(Lv2BadInput, AnOutputBufferTooSmallTakesWhatFitsAndNoMore) {
    struct Case {
        uint32_t capacity;
        size_t fitting;
    };
    // The sequence header takes 8 bytes, each event 24.
    const Case cases[] = {
        {0, 0}, {4, 0}, {8, 0}, {31, 0}, {32, 1}, {8 + 24 * 5, 5}, {8 + 24 * 100, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capacity);
        EffectUnderTest lv2(44100, c.capacity);
        lv2.control(Parameter::resolution) = 192000;
        lv2.run(std::vector<float>(32, 0.5f));
        const std::vector<lv2_test::Midi> written = lv2.run(std::vector<float>(32, 0.5f));
        EXPECT_EQ(written.size(), c.fitting);
        EXPECT_EQ(lv2.effect().droppedMessages() > 0, c.fitting < 32);
        EXPECT_TRUE(lv2.output().guardIntact());
    }
}

TEST(Lv2BadInput, AMissingConnectionLeavesItsPartOut) {
    EffectUnderTest lv2;
    lv2.control(Parameter::resolution) = 192000;
    lv2.settle();

    // No audio: nothing is processed.
    lv2.connect(lv2_ports::portOf(lv2_ports::Port::audioInput), nullptr);
    lv2.output().prepareOutput(lv2.urid(LV2_ATOM__Chunk));
    lv2.effect().run(64);
    EXPECT_TRUE(lv2.output().midi(lv2.urid(LV2_MIDI__MidiEvent)).empty());
    EXPECT_EQ(lv2.effect().engine().sampleCounter(), 0);

    // No MIDI output: the engine runs and its messages are counted as lost.
    lv2.connect(lv2_ports::portOf(lv2_ports::Port::midiOutput), nullptr);
    lv2.run(std::vector<float>(10, 0.5f));
    EXPECT_EQ(lv2.effect().droppedMessages(), 10u);

    // No MIDI input, no output value, no control: nothing read, nothing written, the parameter
    // keeps its value.
    lv2.connect(lv2_ports::portOf(lv2_ports::Port::midiInput), nullptr);
    lv2.connect(lv2_ports::portOf(lv2_ports::Port::output), nullptr);
    lv2.connect(lv2_ports::portOf(Parameter::envelopeAttack), nullptr);
    lv2.control(Parameter::envelopeAttack) = 500;
    const float before = lv2.outputValue();
    lv2.run(std::vector<float>(10, 0.5f));
    EXPECT_EQ(lv2.outputValue(), before);
    EXPECT_EQ(attackOf(lv2), 0.01f);

    // A port index past the last one is passed over.
    float stray = 0;
    lv2.connect(lv2_ports::kPortCount, &stray);
    lv2.run(std::vector<float>(10, 0.5f));
}

TEST(Lv2BadInput, OnlyAPositiveFiniteSampleRateIsAccepted) {
    for (double rate : {0.0, -44100.0, static_cast<double>(NAN), static_cast<double>(INFINITY)}) {
        EXPECT_FALSE(Lv2Effect::acceptsSampleRate(rate)) << rate;
    }
    EXPECT_TRUE(Lv2Effect::acceptsSampleRate(44100.0));
    EXPECT_TRUE(Lv2Effect::acceptsSampleRate(1.0));
}

} // namespace
