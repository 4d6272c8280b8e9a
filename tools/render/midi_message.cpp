/*
 * Sorts a MIDI message of up to three bytes into its kind and puts it into numbers, words or
 * hexadecimal. One table ties each channel status to a kind and a length, and kindOf checks the
 * bytes against it. The value, the description and the hex text start from kindOf's answer, so
 * they agree on which messages are valid. The functions keep no state between calls.
 */
#include "render/midi_message.h"

#include "parameters/controller_names.h"
#include "parameters/written_value.h"

#include <cstdio>

namespace vorbel::render {

namespace {

constexpr uint8_t kAllNotesOffController = 123;

struct KindInfo {
    uint8_t statusNibble;
    MessageKind kind;
    int length;
};

// Statuses from 0xF0 up have no row and so count as invalid. All-notes-off has none either: it
// shares 0xB0 with the other controllers, and kindOf tells it apart by its first data byte.
const KindInfo kKinds[] = {
    {0x80, MessageKind::noteOff, 3},       {0x90, MessageKind::noteOn, 3},
    {0xA0, MessageKind::polyPressure, 3},  {0xB0, MessageKind::controlChange, 3},
    {0xC0, MessageKind::programChange, 2}, {0xD0, MessageKind::channelPressure, 2},
    {0xE0, MessageKind::pitchWheel, 3},
};

// Indexed by MessageKind.
const char* const kKindNames[kMessageKindCount] = {
    "note off",           "note on",       "poly aftertouch",
    "control change",     "all notes off", "program change",
    "channel aftertouch", "pitch wheel",   "not valid MIDI",
};

const KindInfo* infoOf(uint8_t status) {
    for (const KindInfo& info : kKinds) {
        if ((status & 0xF0) == info.statusNibble) {
            return &info;
        }
    }
    return nullptr;
}

// "60 (C4)".
std::string numberedNote(int note) {
    return std::to_string(note) + " (" + noteName(note) + ")";
}

} // namespace

int messageLength(uint8_t status) {
    const KindInfo* info = infoOf(status);
    // A status without a row counts as three bytes, the whole array.
    return info != nullptr ? info->length : 3;
}

MessageKind kindOf(const std::array<uint8_t, 3>& bytes) {
    const KindInfo* info = bytes[0] >= 0x80 ? infoOf(bytes[0]) : nullptr;
    if (info == nullptr) {
        return MessageKind::invalid;
    }
    // Only the bytes that belong to the message are checked: C0 05 FF is a valid program change,
    // since its third byte is not part of it.
    for (int i = 1; i < info->length; ++i) {
        if (bytes[i] > 0x7F) {
            return MessageKind::invalid;
        }
    }
    if (info->kind == MessageKind::controlChange && bytes[1] == kAllNotesOffController) {
        return MessageKind::allNotesOff;
    }
    return info->kind;
}

std::string controllerText(int number) {
    return std::to_string(number) + " " + controllerName(number);
}

const char* kindName(MessageKind kind) {
    // A kind added to the enum needs its name in the array at the same place; the array is sized
    // by the count, so a missing last name would be a null pointer.
    return kKindNames[static_cast<int>(kind)];
}

int messageValue(const std::array<uint8_t, 3>& bytes) {
    switch (kindOf(bytes)) {
    case MessageKind::controlChange:
    case MessageKind::allNotesOff:
    case MessageKind::polyPressure:
        return bytes[2];
    case MessageKind::pitchWheel:
        // The low seven bits come first: E0 00 40 gives 0 | (64 << 7) = 8192, the wheel's centre.
        return bytes[1] | (bytes[2] << 7);
    default:
        return bytes[1];
    }
}

int largestValue(MessageKind kind) {
    return kind == MessageKind::pitchWheel ? 16383 : 127;
}

std::string describe(const std::array<uint8_t, 3>& bytes) {
    const MessageKind kind = kindOf(bytes);
    if (kind == MessageKind::invalid) {
        return "not valid MIDI, left out of the file";
    }
    // The low nibble counts channels from 0, people count from 1: B0 is channel 1, BF channel 16.
    const std::string head =
        std::string(kindName(kind)) + ", channel " + std::to_string((bytes[0] & 0x0F) + 1);
    switch (kind) {
    case MessageKind::noteOff:
    case MessageKind::noteOn:
        return head + ", note " + numberedNote(bytes[1]) + ", velocity " + std::to_string(bytes[2]);
    case MessageKind::polyPressure:
        return head + ", note " + numberedNote(bytes[1]) + ", pressure " + std::to_string(bytes[2]);
    case MessageKind::controlChange:
        return head + ", controller " + std::to_string(bytes[1]) + ", value " +
               std::to_string(bytes[2]);
    case MessageKind::allNotesOff:
        return head;
    case MessageKind::programChange:
        return head + ", program " + std::to_string(bytes[1]);
    case MessageKind::channelPressure:
        return head + ", pressure " + std::to_string(bytes[1]);
    case MessageKind::pitchWheel:
        return head + ", value " + std::to_string(messageValue(bytes));
    case MessageKind::invalid:
        break;
    }
    return head;
}

std::string hexBytes(const std::array<uint8_t, 3>& bytes) {
    // An invalid message is shown whole, because its status may promise fewer bytes than explain
    // the fault: C0 85 07 prints all three, though a program change has two.
    const int length = kindOf(bytes) == MessageKind::invalid ? 3 : messageLength(bytes[0]);
    std::string text;
    for (int i = 0; i < length; ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X", bytes[i]);
        text += (i == 0 ? "" : " ") + std::string(hex);
    }
    return text;
}

} // namespace vorbel::render
