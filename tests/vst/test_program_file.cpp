/*
 * Checks the bytes of VST 2.x program and bank files against strings put together by hand, and the
 * way back from bytes to a program. One small program and its expected bytes serve nearly all the
 * tests, which cut or splice those bytes for their own cases. A failed read is reported as a text
 * in the result, and an empty text means success.
 */
#include "vst/program_file.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

constexpr int32_t kId = 0x41424344; // "ABCD"

vst::ProgramFile twoValues() {
    return {kId, 3, "ab", {0.5f, 1.0f}};
}

// The header of a program of two values named "ab", field by field.
const std::string kTwoValueProgram = "CcnK"s + "\0\0\0\x38"s + "FxCk"s + "\0\0\0\1"s + "ABCD"s +
                                     "\0\0\0\3"s + "\0\0\0\2"s + "ab"s + std::string(26, '\0') +
                                     "\x3F\0\0\0"s + "\x3F\x80\0\0"s;

// Seven fields of 4 bytes, a name of 28 and two values of 4 make 64 bytes; the size field leaves
// out the first 8, so it holds 56 (0x38). Numbers are stored highest byte first.
TEST(ProgramFile, ProgramIsTheStandardParameterForm) {
    EXPECT_EQ(vst::programFileBytes(twoValues()), kTwoValueProgram);
}

TEST(ProgramFile, BankHoldsWholeProgramsAfterItsHeader) {
    const vst::ProgramFile programs[] = {twoValues(), twoValues()};
    const std::string bank = vst::bankFileBytes(kId, 3, programs);
    // 156 bytes of header and two programs of 64 bytes; the size leaves out the first 8.
    const std::string header = "CcnK"s + "\0\0\x01\x14"s + "FxBk"s + "\0\0\0\1"s + "ABCD"s +
                               "\0\0\0\3"s + "\0\0\0\2"s + std::string(128, '\0');
    EXPECT_EQ(bank, header + kTwoValueProgram + kTwoValueProgram);
}

TEST(ProgramFile, LongNameIsCutToWhatTheFileHolds) {
    vst::ProgramFile program = twoValues();
    program.name = std::string(40, 'x');
    const std::string bytes = vst::programFileBytes(program);
    ASSERT_EQ(bytes.size(), kTwoValueProgram.size());
    // The name field starts at byte 28 and is 28 long; its last byte stays zero, which leaves 27
    // letters.
    EXPECT_EQ(bytes.substr(28, 28), std::string(27, 'x') + '\0');
    EXPECT_EQ(vst::readProgramFile(bytes).program.name, std::string(27, 'x'));
}

TEST(ProgramFile, ReadsBackWhatItWrote) {
    const vst::ReadProgramFile read = vst::readProgramFile(kTwoValueProgram);
    ASSERT_EQ(read.error, "");
    EXPECT_EQ(read.program.effectId, kId);
    EXPECT_EQ(read.program.effectVersion, 3);
    EXPECT_EQ(read.program.name, "ab");
    EXPECT_EQ(read.program.values, (std::vector<float>{0.5f, 1.0f}));
}

TEST(ProgramFile, RefusesWhatIsNoProgramOfValues) {
    // Only the four letters at byte 8 differ from the good program, so the refusal must come from
    // the form and not from the size.
    const std::string chunk =
        "CcnK"s + kTwoValueProgram.substr(4, 4) + "FxCh"s + kTwoValueProgram.substr(12);
    const std::string bank = vst::bankFileBytes(kId, 3, {});
    const struct {
        std::string bytes;
        std::string error;
    } cases[] = {
        {"", "is no VST 2.x program file (it does not start with a CcnK header)"},
        {"RIFF" + kTwoValueProgram.substr(4), "is no VST 2.x program file (it does not start "
                                              "with a CcnK header)"},
        {chunk, "holds its program as an opaque chunk (FxCh), not as parameter values"},
        {bank, "is a bank (FxBk), not a single program"},
        {kTwoValueProgram.substr(0, kTwoValueProgram.size() - 1),
         "is cut short: it declares 2 parameter values and holds fewer"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vst::readProgramFile(c.bytes).error, c.error) << c.error;
    }
}

TEST(ProgramFile, IdentifierShowsAsItsFourLetters) {
    EXPECT_EQ(vst::effectIdText(kId), "ABCD");
    // The bytes 0x00 and 0x01 are no printable characters, so each shows as a question mark.
    EXPECT_EQ(vst::effectIdText(0x41000142), "A??B");
}

} // namespace
