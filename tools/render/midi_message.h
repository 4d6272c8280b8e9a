// One message as it left the plug-in: its bytes and the input sample it belongs to.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vorbel::render {

struct TimedMessage {
    uint64_t frame;
    std::array<uint8_t, 3> bytes;
};

enum class MessageKind {
    noteOff,
    noteOn,
    polyPressure,
    controlChange,
    allNotesOff,
    programChange,
    channelPressure,
    pitchWheel,
    // A status byte that is no channel message, or a data byte above 127: no MIDI file can hold it.
    invalid,
};

constexpr int kMessageKindCount = static_cast<int>(MessageKind::invalid) + 1;

// A number of messages for each kind, indexed by MessageKind.
using KindCounts = std::array<uint64_t, kMessageKindCount>;

MessageKind kindOf(const std::array<uint8_t, 3>& bytes);

// Bytes on the wire: 2 for program change and channel pressure, 3 for the other channel messages.
int messageLength(uint8_t status);

const char* kindName(MessageKind kind);

// The number a person follows for this kind: the controller value, the program, the pressure,
// the 14-bit pitch-wheel position or the note number.
int messageValue(const std::array<uint8_t, 3>& bytes);

// The largest value that messageValue gives for the kind.
int largestValue(MessageKind kind);

// The message in words, for example "control change, channel 1, controller 7, value 100".
std::string describe(const std::array<uint8_t, 3>& bytes);

// The controller's number and name: "11 Expression Controller".
std::string controllerText(int number);

// The message's bytes in hexadecimal, as many as it has: "B0 07 64", "C0 05".
std::string hexBytes(const std::array<uint8_t, 3>& bytes);

} // namespace vorbel::render
