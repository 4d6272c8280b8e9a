// The saved state byte by byte: its layout, and a state read back as it was written.
#include "vst3/state_stream.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Exactly four characters with no terminating zero, so it must not be used as a C string.
constexpr char kTag[4] = {'T', 'E', 'S', 'T'};

TEST(StateStream, TheLayoutIsTagVersionCountProgramThenEachProgram) {
    vst3_state::Bank bank;
    bank.currentProgram = 2;
    bank.programs[0].values[0] = 1.0f;
    std::strcpy(bank.programs[0].name.data(), "ab");
    // A value count of 1 makes each program store just its first value, which keeps the expected
    // bytes short.
    const std::vector<uint8_t> bytes = vst3_state::write(kTag, 1, bank);
    // 16 bytes of header, then per program one value and a name of its length.
    ASSERT_EQ(bytes.size(), 16u + (4 + 1 + 2) + 15u * (4 + 1));
    // These 25 bytes are the 16 of the header, 4 for the value, 3 for the name with its length,
    // and the first 2 of program 1.
    const std::vector<uint8_t> head(bytes.begin(), bytes.begin() + 25);
    EXPECT_EQ(head,
              (std::vector<uint8_t>{'T', 'E', 'S', 'T',  1,    0,    0,    0, 1,   0,   0, 0, 2,
                                    0,   0,   0,   0x00, 0x00, 0x80, 0x3F, 2, 'a', 'b', 0, 0}));
}

TEST(StateStream, WhatIsWrittenIsReadBack) {
    vst3_state::Bank bank;
    bank.currentProgram = 15;
    for (size_t p = 0; p < bank.programs.size(); ++p) {
        for (size_t i = 0; i < 30; ++i) {
            // Every value is different, so a swapped position would show, and the largest is
            // 479/480, which stays within the 0 to 1 a state may hold.
            bank.programs[p].values[i] = static_cast<float>(p * 30 + i) / 480.0f;
        }
        // The names grow by three letters per program, from an empty one to 45 letters.
        std::strcpy(bank.programs[p].name.data(), std::string(p * 3, 'x').c_str());
    }
    const std::vector<uint8_t> bytes = vst3_state::write(kTag, 30, bank);
    vst3_state::SpanSource source(bytes);
    const auto read = vst3_state::read(kTag, 30, source);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->currentProgram, 15u);
    for (size_t p = 0; p < bank.programs.size(); ++p) {
        EXPECT_EQ(read->programs[p].values, bank.programs[p].values);
        EXPECT_STREQ(read->programs[p].name.data(), bank.programs[p].name.data());
    }
    // A new source starts at the first byte, so the refusal comes from asking for 29 values where
    // 30 are stored.
    vst3_state::SpanSource again(bytes);
    EXPECT_FALSE(vst3_state::read(kTag, 29, again).has_value()) << "another value count";
}

} // namespace
