/*
 * Judges events, short messages and text buffers by a row of tests that stops at the first defect,
 * so the order decides which one is named. In eventDefect the order also guards the reads: null
 * and type are tested before the record is taken for a MIDI event. The text check rests on the
 * pattern laid into the buffer beforehand, with untouched finding any byte that differs from it.
 */
#include "torture/host_checks.h"

#include <algorithm>

namespace torture {

namespace {

constexpr int32_t kMidiEventIsRealtime = 1;

bool isDataByte(char byte) {
    return static_cast<uint8_t>(byte) < 0x80;
}

} // namespace

const char* eventDefect(const vst::VstEvent* event, int32_t blockFrames) {
    if (event == nullptr) {
        return "a null event";
    }
    if (event->type != vst::kVstMidiType) {
        return "an event that is not a MIDI event";
    }
    const auto& midi = *reinterpret_cast<const vst::VstMidiEvent*>(event);
    if (midi.byteSize != static_cast<int32_t>(sizeof(vst::VstMidiEvent))) {
        return "a MIDI event whose byteSize is not the size of the record";
    }
    if (midi.deltaFrames < 0) {
        return "a MIDI event before the start of the block";
    }
    // In a block of 64 frames offset 63 passes and 64 fails. With blockFrames at 0 only offset 0
    // passes.
    if (midi.deltaFrames != 0 && midi.deltaFrames >= blockFrames) {
        return blockFrames > 0 ? "a MIDI event past the end of its block"
                               : "a MIDI event with an offset, sent outside an audio call";
    }
    // The flags are compared as a whole: 1 together with another bit is also a defect.
    if (midi.flags != 0 && midi.flags != kMidiEventIsRealtime) {
        return "a MIDI event with unknown flags";
    }
    if (midi.noteLength < 0 || midi.noteOffset < 0) {
        return "a MIDI event with a negative note length or offset";
    }
    if (isDataByte(midi.midiData[0])) {
        return "a MIDI event without a status byte";
    }
    if (!isDataByte(midi.midiData[1]) || !isDataByte(midi.midiData[2])) {
        return "a MIDI event with a data byte of 128 or more";
    }
    if (!isDataByte(midi.noteOffVelocity)) {
        return "a MIDI event with a note-off velocity of 128 or more";
    }
    return nullptr;
}

const char* shortMessageDefect(uint8_t status, uint8_t data1, uint8_t data2) {
    if (status < 0x80) {
        return "a short message without a status byte";
    }
    if (data1 >= 0x80 || data2 >= 0x80) {
        return "a short message with a data byte of 128 or more";
    }
    return nullptr;
}

const char* textDefect(const char* buffer, std::size_t size, std::size_t limit) {
    // The terminator may follow limit characters, hence the one byte more: with limit 24 it may
    // stand at index 24 at the latest. The size caps this, so a shorter buffer is not read past
    // its end.
    const char* end = buffer + std::min(size, limit + 1);
    const char* terminator = std::find(buffer, end, '\0');
    if (terminator == end) {
        return "a text without a terminating zero within its limit";
    }
    // With size 64 and the zero at index 5, the 58 bytes from index 6 are checked; a zero in the
    // last byte leaves none, which passes.
    if (!untouched(terminator + 1, static_cast<std::size_t>(buffer + size - terminator - 1))) {
        return "a text that wrote past its terminating zero";
    }
    return nullptr;
}

bool untouched(const void* buffer, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    return std::all_of(bytes, bytes + size,
                       [](unsigned char byte) { return byte == kBufferPattern; });
}

} // namespace torture
