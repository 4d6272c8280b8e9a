// Every dispatcher request a host can send, with the buffers a host hands over and with none, and
// every parameter index and text request, as a validator sends them.
#include "converter/parameter.h"
#include "torture/built_plugin.h"
#include "torture/request_buffers.h"
#include "torture/text_requests.h"
#include "torture/torture_scenarios.h"

#include <algorithm>
#include <limits>
#include <string>

namespace torture {
namespace {

// One pair of dispatcher arguments. The same pairs go to each opcode, whatever that opcode takes
// them to mean.
struct IndexAndValue {
    int32_t index;
    intptr_t value;
};

// clang-format off
constexpr std::array<IndexAndValue, 7> kIndicesAndValues = {{
    {0, 0}, {1, 1}, {34, 15}, {35, 16}, {-1, -1},
    {std::numeric_limits<int32_t>::max(), std::numeric_limits<intptr_t>::max()},
    {std::numeric_limits<int32_t>::min(), std::numeric_limits<intptr_t>::min()},
}};
// clang-format on

class Requests : public BuiltPlugin {
protected:
    // Each request once for every index and value; afterwards the effect answers sanely and
    // still processes.
    void sendEveryRequest(bool withBuffers) {
        // The requests run on one effect without a reset between them, so each opcode meets the
        // state that the earlier ones left behind.
        for (int32_t opcode = 0; opcode <= kLastOpcode; ++opcode) {
            // A closed effect could not take the opcodes and checks that follow, so close is left
            // to the test that sends it last.
            if (opcode == vst::effClose) {
                continue;
            }
            for (const IndexAndValue& argument : kIndicesAndValues) {
                SCOPED_TRACE("opcode " + std::to_string(opcode) + ", index " +
                             std::to_string(argument.index) + ", value " +
                             std::to_string(argument.value));
                if (withBuffers) {
                    // Fresh buffers for each request, so that bufferDefect judges what this
                    // request wrote and not what an earlier one left.
                    HostBuffers host;
                    const intptr_t answer = effect.dispatch(
                        opcode, argument.index, host.valueFor(opcode, argument.value),
                        host.pointerFor(bufferOf(opcode)), 44100.0f);
                    const char* defect = bufferDefect(opcode, answer, host);
                    EXPECT_EQ(defect, nullptr) << defect;
                } else {
                    // The answer is not judged here. What counts is that the effect survives the
                    // request and passes the checks made after each opcode.
                    effect.dispatch(opcode, argument.index,
                                    valueWithoutBuffers(opcode, argument.value), nullptr, 44100.0f);
                }
            }
            expectParameterAnswersInRange(effect);
            // The block alternates between the two audio entries from one opcode to the next.
            processBlock(effect, SampleKind::normal, 7, opcode % 2 == 0, random);
        }
    }
};

TEST_F(Requests, EveryOpcodeWithTheHostsBuffers) {
    sendEveryRequest(true);
    expectTextsWithinLimits(effect);
}

TEST_F(Requests, EveryOpcodeWithNullPointers) {
    sendEveryRequest(false);
    expectTextsWithinLimits(effect);
}

TEST_F(Requests, CloseComesLastAndSilencesEverySixteenChannels) {
    sendEveryRequest(true);
    // Counted after the requests, so that the difference below holds only what close itself sent.
    const uint64_t before = midiEventsReceived();
    EXPECT_EQ(effect.close(), 1);
    EXPECT_GE(midiEventsReceived() - before, 16u);
    // 0xBF is a control change on the last of the sixteen channels, and controller 123 is All
    // Notes Off. At least sixteen messages ending with this one fit a walk through the channels in
    // ascending order.
    EXPECT_EQ(lastMidiMessage(), (MidiBytes{0xBF, 123, 0}));
}

TEST_F(Requests, ParameterAnswersInEveryProgramAndAfterHostileValues) {
    for (int32_t program = 0; program < 16; ++program) {
        effect.selectProgram(program);
        expectParameterAnswersInRange(effect);
    }
    for (float value : kHostileValues) {
        SCOPED_TRACE("every parameter set to " + std::to_string(value));
        // The loop starts one below the first index and ends one past the last, so the hostile
        // values also reach indices that have no parameter.
        for (int32_t index = -1; index <= kParameterCount; ++index) {
            effect.set(index, value);
        }
        // The block runs before the questions, so the effect has to process with the hostile
        // values in force.
        processBlock(effect, SampleKind::mixed, 512, false, random);
        expectParameterAnswersInRange(effect);
        expectTextsWithinLimits(effect);
    }
}

// Program names longer than any limit, and names of every byte.
TEST_F(Requests, TextsEndWithinTheirLimitsAfterLongNames) {
    for (int32_t program = 0; program < 16; ++program) {
        effect.selectProgram(program);
        // Each program gets its own letter, and the byte 0xFF lands at the program's number:
        // program 3 is named DDD, 0xFF, then more D. That position is at most 15, well inside the
        // 51 characters that are compared.
        std::string name(300, static_cast<char>('A' + program));
        name[static_cast<std::size_t>(program)] = '\xFF';
        effect.dispatch(vst::effSetProgramName, 0, 0, name.data());
        char readBack[kHostTextSize];
        // The pattern makes the bytes that the effect wrote stand out from those it left alone.
        std::fill(std::begin(readBack), std::end(readBack), static_cast<char>(kBufferPattern));
        effect.dispatch(vst::effGetProgramName, 0, 0, readBack);
        const char* defect = textDefect(readBack, sizeof readBack, 51);
        // The next check reads the buffer as a string up to its terminating zero, so a defect has
        // to end the test before that.
        ASSERT_EQ(defect, nullptr) << defect << ": program " << program;
        EXPECT_EQ(std::string(readBack), name.substr(0, 51)) << "program " << program;
    }
    expectTextsWithinLimits(effect);
}

} // namespace
} // namespace torture
