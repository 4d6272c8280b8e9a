// The requests with which a host asks the effect for a text, each with the most characters that
// the effect may write before the terminating zero.
#pragma once

#include "torture/effect_driver.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace torture {

// Text buffers as hosts hand them out, far larger than any limit.
inline constexpr std::size_t kHostTextSize = 256;

struct TextRequest {
    int32_t opcode;
    std::size_t limit;
    // Requests that answer 0 when they have no text and then must leave the buffer alone.
    bool mayDecline;
};

// clang-format off
inline constexpr std::array<TextRequest, 8> kTextRequests = {{
    // opcode                          limit  may decline
    {vst::effGetProgramName,           51,    false},
    {vst::effGetParamLabel,            23,    false},
    {vst::effGetParamDisplay,          35,    false},
    {vst::effGetParamName,             35,    false},
    {vst::effGetProgramNameIndexed,    51,    true},
    {vst::effGetEffectName,            63,    true},
    {vst::effGetVendorString,          63,    true},
    {vst::effGetProductString,         63,    true},
}};
// clang-format on

// The request for this opcode, or null when the opcode asks for no text.
const TextRequest* textRequestFor(int32_t opcode);

// Whether the answer in a buffer filled with kBufferPattern before the request is one that the
// host can take: null when it is, otherwise the defect.
const char* textAnswerDefect(const TextRequest& request, intptr_t answer, const char* buffer);

// Asks for the text with a patterned buffer of the host's size and checks the answer.
const char* askForText(const EffectDriver& effect, const TextRequest& request, int32_t index,
                       intptr_t value = 0);

} // namespace torture
