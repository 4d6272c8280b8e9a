/*
 * Looks up text requests by opcode and judges the effect's answers, telling a declined request
 * from a written text.
 */
#include "torture/text_requests.h"

#include "torture/host_checks.h"

#include <algorithm>

namespace torture {

const TextRequest* textRequestFor(int32_t opcode) {
    const auto* found = std::find_if(kTextRequests.begin(), kTextRequests.end(),
                                     [opcode](const TextRequest& r) { return r.opcode == opcode; });
    return found != kTextRequests.end() ? found : nullptr;
}

const char* textAnswerDefect(const TextRequest& request, intptr_t answer, const char* buffer) {
    // A 0 counts as declining only where the table allows it; effGetParamName may answer 0 and
    // still has its text checked against 35.
    if (request.mayDecline && answer == 0) {
        return untouched(buffer, kHostTextSize) ? nullptr
                                                : "a declined text request that wrote a text";
    }
    return textDefect(buffer, kHostTextSize, request.limit);
}

const char* askForText(const EffectDriver& effect, const TextRequest& request, int32_t index,
                       intptr_t value) {
    char buffer[kHostTextSize];
    // The pattern must be in place before the request, or an untouched buffer could not be
    // recognised.
    std::fill(std::begin(buffer), std::end(buffer), static_cast<char>(kBufferPattern));
    const intptr_t answer = effect.dispatch(request.opcode, index, value, buffer);
    return textAnswerDefect(request, answer, buffer);
}

} // namespace torture
