// What a strict host checks in everything that an effect hands it: the event lists it sends, the
// texts it writes into the host's buffers and the parameter values it answers. Every check
// answers null when all is well and otherwise a constant text that names the defect, so that the
// checks can run inside audio calls without touching the heap.
#pragma once

#include "vst/vst_abi.h"

#include <cstddef>
#include <cstdint>

namespace torture {

// The most events that one list may plausibly carry.
inline constexpr int32_t kMostEventsPerList = 4096;

// An event that the effect sends: a MIDI event whose record and bytes any host can take, at an
// offset inside the block of the audio call in progress (`blockFrames`, 0 outside one). Offset
// 0 is always allowed: what the effect sends before a block's first sample belongs there.
const char* eventDefect(const vst::VstEvent* event, int32_t blockFrames);

// The three bytes of a short message for the MIDI port: a status byte and data bytes below 128.
const char* shortMessageDefect(uint8_t status, uint8_t data1, uint8_t data2);

// The host fills its text buffers with this byte before each request, so that a missing
// terminator or a write past it shows.
inline constexpr unsigned char kBufferPattern = 0xA5;

// For a buffer of `size` bytes filled with kBufferPattern before the request: the text must end
// with a zero within `limit` characters, and every byte after that zero must be untouched.
const char* textDefect(const char* buffer, std::size_t size, std::size_t limit);

// True when no byte of the buffer has changed since it was filled with kBufferPattern.
bool untouched(const void* buffer, std::size_t size);

inline bool isParameterValue(float value) {
    return value >= 0.0f && value <= 1.0f;
}

} // namespace torture
