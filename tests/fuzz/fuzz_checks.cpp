/*
 * Turns fuzz input into host calls and aborts at the first defect. The helpers draw bytes in a
 * fixed order, so the same input repeats the same calls, and each passes what it finds to
 * failWith, which does not return.
 */
#include "fuzz_checks.h"

#include "torture/checking_host.h"
#include "torture/host_checks.h"
#include "torture/text_requests.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace fuzz {

namespace {

constexpr int32_t kMostFrames = 4096;
// Not 0, so that a sample overwritten with silence differs from one left alone.
constexpr float kOutputSentinel = 0.25f;

// Compares bits because == would call a NaN different from itself and 0 equal to -0.
bool sameBits(float a, float b) {
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

} // namespace

void failWith(const char* defect) {
    std::fprintf(stderr, "defect: %s\n", defect);
    std::fflush(stderr);
    std::abort();
}

void expectCleanHost() {
    const std::string defect = torture::hostDefect();
    if (!defect.empty()) {
        failWith(defect.c_str());
    }
}

void expectParameterAnswers(const torture::EffectDriver& effect) {
    for (int32_t index = -4; index <= 40; ++index) {
        if (!torture::isParameterValue(effect.get(index))) {
            failWith("a parameter answer outside 0..1");
        }
    }
}

void fillEventList(FuzzInput& input, torture::HostEventList& events) {
    events.clear();
    const int count = input.byte() % (torture::HostEventList::kCapacity + 1);
    for (int i = 0; i < count && !input.empty(); ++i) {
        const uint8_t kind = input.byte();
        // Read into a variable first, since C++ leaves the order of evaluating function arguments
        // open; the three bytes in braces below are read left to right.
        const int32_t deltaFrames = input.byte();
        // Of the 256 kinds, 224 give MIDI events and 16 each give system-exclusive and foreign
        // ones.
        if (kind < 224) {
            events.addMidi({input.byte(), input.byte(), input.byte()}, deltaFrames);
        } else if (kind < 240) {
            events.addSysex(deltaFrames);
        } else {
            events.addForeign(input.pick(torture::kForeignEventTypes), deltaFrames);
        }
    }
}

void processFromInput(FuzzInput& input, const torture::EffectDriver& effect) {
    const int32_t frames = input.read<uint16_t>() % (kMostFrames + 1);
    const bool replacing = (input.byte() & 1) != 0;
    std::vector<float> samples(static_cast<std::size_t>(frames));
    // Few inputs hold a whole block, so the samples they hold repeat.
    const std::size_t held = std::min<std::size_t>(samples.size(), input.byte());
    std::generate_n(samples.begin(), held, [&] { return input.read<float>(); });
    for (std::size_t i = held; i < samples.size(); ++i) {
        // With 3 samples held, sample 3 copies sample 0 and sample 4 copies sample 1. With none
        // held, the divisor of 1 avoids a division by zero and the block stays silent.
        samples[i] = samples[i % std::max<std::size_t>(held, 1)];
    }
    const std::vector<float> given = samples;
    // One element more than the block, to reveal a write just past its end.
    std::vector<float> output(samples.size() + 1, kOutputSentinel);
    if (replacing) {
        effect.processReplacing(samples.data(), output.data(), frames);
    } else {
        effect.process(samples.data(), output.data(), frames);
    }
    if (!std::equal(samples.begin(), samples.end(), given.begin(), sameBits)) {
        failWith("an audio call that changed its input");
    }
    // A replacing call must write 0 to all its frames. The other entry adds to the output, and
    // adding silence leaves every sentinel as it was.
    const auto silentEnd = output.begin() + (replacing ? frames : 0);
    if (!std::all_of(output.begin(), silentEnd, [](float x) { return x == 0.0f; }) ||
        !std::all_of(silentEnd, output.end(), [](float x) { return x == kOutputSentinel; })) {
        failWith("an audio call that wrote other than silence into exactly its block");
    }
}

void askForTextFromInput(FuzzInput& input, const torture::EffectDriver& effect) {
    const torture::TextRequest& request = input.pick(torture::kTextRequests);
    // Drawn ahead of the call's second index, which keeps the order of reads fixed.
    const int32_t index = input.index();
    failOn(torture::askForText(effect, request, index, input.index()));
}

} // namespace fuzz
