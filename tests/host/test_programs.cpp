/*
 * Checks the bank of 16 programs through the calls a host makes: looking up names, selecting,
 * editing and renaming. A selection stays in force for the calls after it, so parameter and name
 * calls act on the program selected last, and the order of calls within a test matters. Names can
 * also be read by index, which needs no selection.
 */
#include "converter/parameter.h"
#include "host/loaded_plugin.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace vorbel::test {
namespace {

std::string programName(const PluginHost& host, int32_t category, int32_t index) {
    // Zero-filled, so a refused call yields an empty string after the failed expectation; 64 bytes
    // hold the longest name, 51 characters and its zero.
    char text[64] = {};
    EXPECT_EQ(host.dispatch(vst::effGetProgramNameIndexed, index, category, text), 1);
    return text;
}

TEST_F(LoadedPlugin, ProgramsAreNamedByIndexWhateverTheCategory) {
    for (int32_t category : {0, 1, -1, 7}) {
        for (int32_t i = 0; i < 16; ++i) {
            EXPECT_EQ(programName(host, category, i), "program " + std::to_string(i));
        }
    }
}

TEST_F(LoadedPlugin, NamesOutsideTheBankAreRefusedAndWriteNothing) {
    for (int32_t index : {16, -1, 1000}) {
        char text[8];
        // A filler other than zero also exposes a refusal that writes just an empty string.
        std::memset(text, 'x', sizeof text);
        EXPECT_EQ(host.dispatch(vst::effGetProgramNameIndexed, index, 0, text), 0);
        EXPECT_EQ(text[0], 'x');
    }
}

TEST_F(LoadedPlugin, StartsInProgramZero) {
    EXPECT_EQ(host.dispatch(vst::effGetProgram), 0);
    EXPECT_EQ(host.text(vst::effGetProgramName), "program 0");
}

struct ProgramSelection {
    intptr_t requested;
    intptr_t expected;
};

TEST_F(LoadedPlugin, SelectsOnlyProgramsOfTheBank) {
    // The rows run in order on one plug-in, and a refused number leaves the previous selection: 16
    // after 15 still reads 15, and -1 after 3 still reads 3.
    const ProgramSelection cases[] = {
        {15, 15}, {16, 15}, {3, 3}, {-1, 3}, {1000, 3}, {0, 0},
    };
    for (const ProgramSelection& c : cases) {
        // The call returns 0 for accepted and refused numbers alike, so only reading the program
        // back tells them apart.
        EXPECT_EQ(host.dispatch(vst::effSetProgram, 0, c.requested), 0);
        EXPECT_EQ(host.dispatch(vst::effGetProgram), c.expected) << "after " << c.requested;
    }
}

#if INTPTR_MAX > INT32_MAX
// A 64-bit host's value whose low 32 bits are a program of the bank: -2^32 + 5 and 2^32 + 5
// hold 5 there, -2^63 holds 0. None of them names a program.
TEST_F(LoadedPlugin, IgnoresProgramNumbersBeyond32Bits) {
    // Program 3 differs from 5 and 0, the values left by cutting the requests to 32 bits, so a
    // truncated selection would show.
    host.dispatch(vst::effSetProgram, 0, 3);
    for (intptr_t requested : {intptr_t{-4294967291}, intptr_t{4294967301}, INTPTR_MIN}) {
        EXPECT_EQ(host.dispatch(vst::effSetProgram, 0, requested), 0);
        EXPECT_EQ(host.dispatch(vst::effGetProgram), 3) << "after " << requested;
    }
}
#endif

TEST_F(LoadedPlugin, EachProgramKeepsItsOwnEdits) {
    host.dispatch(vst::effSetProgram, 0, 3);
    setParameter(indexOf(Parameter::envelopeAttack), 0.5f);
    host.dispatch(vst::effSetProgram, 0, 0);
    EXPECT_FLOAT_EQ(getParameter(indexOf(Parameter::envelopeAttack)), 0.01f);
    host.dispatch(vst::effSetProgram, 0, 3);
    EXPECT_FLOAT_EQ(getParameter(indexOf(Parameter::envelopeAttack)), 0.5f);
}

TEST_F(LoadedPlugin, RenamesOnlyTheCurrentProgram) {
    host.dispatch(vst::effSetProgram, 0, 2);
    char name[] = "bass line";
    host.dispatch(vst::effSetProgramName, 0, 0, name);
    EXPECT_EQ(host.text(vst::effGetProgramName), "bass line");
    host.dispatch(vst::effSetProgram, 0, 5);
    EXPECT_EQ(host.text(vst::effGetProgramName), "program 5");
    host.dispatch(vst::effSetProgram, 0, 2);
    EXPECT_EQ(host.text(vst::effGetProgramName), "bass line");
    EXPECT_EQ(programName(host, 0, 1), "program 1");
}

TEST_F(LoadedPlugin, LongProgramNamesAreCutAtFiftyOneCharacters) {
    std::string longName(300, 'n');
    host.dispatch(vst::effSetProgramName, 0, 0, longName.data());
    char text[400];
    std::memset(text, 'x', sizeof text);
    host.dispatch(vst::effGetProgramName, 0, 0, text);
    EXPECT_EQ(std::string(text), std::string(51, 'n'));
    // The 51 characters fill text[0] to text[50] and the zero takes text[51], so text[52] is the
    // first byte that must stay untouched.
    EXPECT_EQ(text[52], 'x') << "nothing is written past the terminating zero";
    EXPECT_EQ(programName(host, 0, 1), "program 1") << "the neighbouring program is unharmed";
}

} // namespace
} // namespace vorbel::test
