/*
 * Supplies the pointer and value arguments for a request to an effect and afterwards tells whether
 * the effect kept to the memory it was given. bufferOf assigns each opcode a kind of buffer;
 * pointerFor and valueFor choose the arguments by that kind, and bufferDefect goes by it again
 * once the answer is in. The constructor lays the pattern that bufferDefect looks for, so a
 * request that has written leaves the buffers unfit for judging another.
 */
#include "torture/request_buffers.h"

#include "torture/host_checks.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace torture {

namespace {

struct RequestShape {
    int32_t opcode;
    Buffer buffer;
};

// clang-format off
constexpr std::array<RequestShape, 17> kRequestShapes = {{
    {vst::effSetProgramName,         Buffer::textIn},
    {vst::effGetProgramName,         Buffer::textOut},
    {vst::effGetParamLabel,          Buffer::textOut},
    {vst::effGetParamDisplay,        Buffer::textOut},
    {vst::effGetParamName,           Buffer::textOut},
    {vst::effEditGetRect,            Buffer::pointerSlot},
    {vst::effGetChunk,               Buffer::pointerSlot},
    {vst::effSetChunk,               Buffer::chunkIn},
    {vst::effProcessEvents,          Buffer::events},
    {vst::effString2Parameter,       Buffer::textIn},
    {vst::effGetProgramNameIndexed,  Buffer::textOut},
    {vst::effGetInputProperties,     Buffer::pin},
    {vst::effGetOutputProperties,    Buffer::pin},
    {vst::effGetEffectName,          Buffer::textOut},
    {vst::effGetVendorString,        Buffer::textOut},
    {vst::effGetProductString,       Buffer::textOut},
    {vst::effCanDo,                  Buffer::textIn},
}};
// clang-format on

// effSetSpeakerArrangement and effGetSpeakerArrangement.
constexpr std::array<int32_t, 2> kValueIsPointer = {42, 69};

bool valueIsPointer(int32_t opcode) {
    return std::find(kValueIsPointer.begin(), kValueIsPointer.end(), opcode) !=
           kValueIsPointer.end();
}

constexpr std::size_t kPinLabelLimit = 63;

// Takes a reference so that sizeof sees the whole array or record; a pointer passed here would
// itself be overwritten. Padding is filled too, which lets pinDefect test a whole record.
template <typename T> void fillWithPattern(T& target) {
    std::memset(&target, kBufferPattern, sizeof target);
}

const char* pinDefect(intptr_t answer, const vst::VstPinProperties& pin) {
    if (answer == 0) {
        return untouched(&pin, sizeof pin) ? nullptr : "a declined pin request that wrote";
    }
    if (const char* defect = textDefect(pin.label, sizeof pin.label, kPinLabelLimit)) {
        return defect;
    }
    // The flags are left out because an answered request may set them along with the label.
    const bool restKept = untouched(&pin.arrangementType, sizeof pin.arrangementType) &&
                          untouched(pin.shortLabel, sizeof pin.shortLabel) &&
                          untouched(pin.future, sizeof pin.future);
    return restKept ? nullptr : "a pin request that wrote beyond the label and the flags";
}

} // namespace

Buffer bufferOf(int32_t opcode) {
    const auto* shape =
        std::find_if(kRequestShapes.begin(), kRequestShapes.end(),
                     [opcode](const RequestShape& s) { return s.opcode == opcode; });
    // An opcode without a row gets a plain record, in which bufferDefect allows no write.
    return shape != kRequestShapes.end() ? shape->buffer : Buffer::record;
}

HostBuffers::HostBuffers() {
    fillWithPattern(record);
    fillWithPattern(valueRecord);
    fillWithPattern(text);
    fillWithPattern(textToRead);
    // The pattern byte is not zero, so this makes a text of kHostTextSize - 1 characters, the
    // longest that the buffer holds.
    textToRead[kHostTextSize - 1] = '\0';
    fillWithPattern(pin);
    events.addMidi({0x90, 60, 100}, 0);
    events.addMidi({0xB0, 7, 127}, 0);
    events.addForeign(5, 0);
}

void* HostBuffers::pointerFor(Buffer buffer) {
    switch (buffer) {
    case Buffer::record:
        return record;
    case Buffer::textOut:
        return text;
    case Buffer::textIn:
    case Buffer::chunkIn:
        return textToRead;
    case Buffer::pin:
        return &pin;
    case Buffer::events:
        return events.list();
    case Buffer::pointerSlot:
        return &slot;
    }
    return nullptr;
}

intptr_t HostBuffers::valueFor(int32_t opcode, intptr_t value) {
    if (valueIsPointer(opcode)) {
        return reinterpret_cast<intptr_t>(valueRecord);
    }
    // For a chunk the value is its byte count, so the caller's value gives way to the size of
    // textToRead and the effect is not told to read past it.
    return bufferOf(opcode) == Buffer::chunkIn ? static_cast<intptr_t>(kHostTextSize) : value;
}

intptr_t valueWithoutBuffers(int32_t opcode, intptr_t value) {
    // Without buffers an address must be null and a chunk must have length 0; other values pass
    // unchanged.
    return valueIsPointer(opcode) || bufferOf(opcode) == Buffer::chunkIn ? 0 : value;
}

const char* bufferDefect(int32_t opcode, intptr_t answer, const HostBuffers& host) {
    // Tested for every opcode; where the record was not handed over, its pattern is simply still
    // there.
    if (!untouched(host.valueRecord, kRecordSize)) {
        return "a request that wrote into the record of its value argument";
    }
    switch (bufferOf(opcode)) {
    case Buffer::record:
        return untouched(host.record, kRecordSize) ? nullptr : "a request that wrote into a record";
    case Buffer::textOut:
        // The result of textRequestFor is dereferenced, so each textOut row in kRequestShapes
        // needs a request that it finds.
        return textAnswerDefect(*textRequestFor(opcode), answer, host.text);
    case Buffer::textIn:
    case Buffer::chunkIn:
        // The last byte holds the terminator and not the pattern, so it is compared on its own.
        return untouched(host.textToRead, kHostTextSize - 1) &&
                       host.textToRead[kHostTextSize - 1] == '\0'
                   ? nullptr
                   : "a request that changed what the host gave it to read";
    case Buffer::pin:
        return pinDefect(answer, host.pin);
    case Buffer::pointerSlot:
        // An answer of 0 declines the request, and the slot must then still hold the address of
        // slotTarget. After any other answer it must not be null.
        if (answer == 0) {
            return host.slot == &host.slotTarget ? nullptr
                                                 : "a declined request that set the address";
        }
        return host.slot != nullptr ? nullptr : "a request that answered without an address";
    case Buffer::events:
        return nullptr;
    }
    return nullptr;
}

} // namespace torture
