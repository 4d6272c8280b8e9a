// The buffers that a host hands over with each dispatcher request, and what the effect may do
// with them: write a text within its limit, fill a pin record, set an address, or nothing at all.
#pragma once

#include "torture/hostile_input.h"
#include "torture/text_requests.h"

#include <cstddef>
#include <cstdint>

namespace torture {

// The highest opcode that a validator sends.
inline constexpr int32_t kLastOpcode = 80;

// What the pointer argument of a request points to.
enum class Buffer {
    record,      // any other record: the effect answers none of them and must leave it alone
    textOut,     // a text buffer that the effect writes
    textIn,      // a text that the effect reads
    pin,         // a VstPinProperties
    events,      // a VstEvents list
    pointerSlot, // where the effect writes the address of a record of its own (rectangle, chunk)
    chunkIn,     // a chunk of `value` bytes that the effect reads
};

Buffer bufferOf(int32_t opcode);

inline constexpr std::size_t kRecordSize = 512;

// Everything a host may point a request at, filled with kBufferPattern, the texts to read
// terminated, and a list of a few events.
struct HostBuffers {
    HostBuffers();
    HostBuffers(const HostBuffers&) = delete;
    HostBuffers& operator=(const HostBuffers&) = delete;

    void* pointerFor(Buffer buffer);
    // The speaker arrangement requests take a record's address in the value argument too, and
    // a chunk comes with its size.
    intptr_t valueFor(int32_t opcode, intptr_t value);

    unsigned char record[kRecordSize];
    unsigned char valueRecord[kRecordSize];
    char text[kHostTextSize];
    char textToRead[kHostTextSize];
    vst::VstPinProperties pin;
    HostEventList events;
    int slotTarget = 0;
    void* slot = &slotTarget;
};

// The value argument of the request when the host sends it without buffers: neither an address
// nor the size of a chunk.
intptr_t valueWithoutBuffers(int32_t opcode, intptr_t value);

// Null when the effect did with the host's buffers only what its answer allows.
const char* bufferDefect(int32_t opcode, intptr_t answer, const HostBuffers& host);

} // namespace torture
