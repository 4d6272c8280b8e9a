/*
 * Checks how three raw bytes are read as a MIDI message: its kind, its main value, its hex text,
 * its description and the length that its status byte implies. One table row carries all the
 * expected answers for the same bytes, so the functions are held to agree with each other, also on
 * bytes that are not valid MIDI.
 */
#include "render/midi_message.h"

#include <gtest/gtest.h>

namespace vorbel::render {
namespace {

struct MessageCase {
    std::array<uint8_t, 3> bytes;
    MessageKind kind;
    // The note number for notes, the pressure or controller value where those are sent, and both
    // data bytes joined for the wheel. Invalid messages give their second byte unchanged, as 255
    // for E0 FF 10.
    int value;
    std::string hex;
    std::string meaning;
};

// Channels are shown as the low four bits of the status plus 1, so 8F is channel 16. The wheel
// puts its low seven bits first: 00 40 is 0 + 64 x 128 = 8192. A data byte of 0x80 or more makes a
// message invalid, and invalid ones still print three bytes.
const MessageCase kMessages[] = {
    {{0x90, 60, 100},
     MessageKind::noteOn,
     60,
     "90 3C 64",
     "note on, channel 1, note 60 (C4), velocity 100"},
    {{0x8F, 21, 0},
     MessageKind::noteOff,
     21,
     "8F 15 00",
     "note off, channel 16, note 21 (A0), velocity 0"},
    {{0xA0, 61, 30},
     MessageKind::polyPressure,
     30,
     "A0 3D 1E",
     "poly aftertouch, channel 1, note 61 (C#4), pressure 30"},
    {{0xB2, 7, 127},
     MessageKind::controlChange,
     127,
     "B2 07 7F",
     "control change, channel 3, controller 7, value 127"},
    {{0xBF, 123, 0}, MessageKind::allNotesOff, 0, "BF 7B 00", "all notes off, channel 16"},
    // Two-byte messages: whatever the third byte holds is not part of them.
    {{0xC5, 10, 0xFF},
     MessageKind::programChange,
     10,
     "C5 0A",
     "program change, channel 6, program 10"},
    {{0xD0, 64, 0x99},
     MessageKind::channelPressure,
     64,
     "D0 40",
     "channel aftertouch, channel 1, pressure 64"},
    {{0xE0, 0x7F, 0x7F},
     MessageKind::pitchWheel,
     16383,
     "E0 7F 7F",
     "pitch wheel, channel 1, value 16383"},
    {{0xE1, 0x00, 0x40},
     MessageKind::pitchWheel,
     8192,
     "E1 00 40",
     "pitch wheel, channel 2, value 8192"},
    {{0x3C, 64, 0}, MessageKind::invalid, 64, "3C 40 00", "not valid MIDI, left out of the file"},
    {{0xF8, 0, 0}, MessageKind::invalid, 0, "F8 00 00", "not valid MIDI, left out of the file"},
    {{0x90, 0x80, 1},
     MessageKind::invalid,
     128,
     "90 80 01",
     "not valid MIDI, left out of the file"},
    {{0xE0, 0xFF, 0x10},
     MessageKind::invalid,
     255,
     "E0 FF 10",
     "not valid MIDI, left out of the file"},
};

TEST(MidiMessage, KindValueBytesAndMeaning) {
    for (const MessageCase& message : kMessages) {
        SCOPED_TRACE(message.hex);
        EXPECT_EQ(kindOf(message.bytes), message.kind);
        EXPECT_EQ(messageValue(message.bytes), message.value);
        EXPECT_EQ(hexBytes(message.bytes), message.hex);
        EXPECT_EQ(describe(message.bytes), message.meaning);
    }
}

TEST(MidiMessage, LengthByStatus) {
    const std::pair<uint8_t, int> lengths[] = {{0x80, 3}, {0x9A, 3}, {0xA0, 3}, {0xB0, 3},
                                               {0xC3, 2}, {0xDF, 2}, {0xE0, 3}};
    for (auto [status, length] : lengths) {
        // The cast makes a failure print the status as a number; a uint8_t would print as a
        // character.
        EXPECT_EQ(messageLength(status), length) << int{status};
    }
}

} // namespace
} // namespace vorbel::render
