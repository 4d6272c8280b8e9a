/*
 * Checks the conversion between MIDI bytes and their packed 32-bit form, and the message length
 * that a status byte implies. Tables drive the length and packing tests, and unpacking is tried on
 * a single value.
 */
#include "midi_port/short_message.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct LengthCase {
    uint8_t status;
    std::size_t length;
};

// Up to 0xEF the high four bits decide, so 0xC0 and 0xCF both give 2. Bytes below 0x80 are not
// status bytes and count as 3.
constexpr LengthCase lengthCases[] = {
    {0x80, 3}, {0x9F, 3}, {0xA0, 3}, {0xB5, 3}, {0xC0, 2}, {0xCF, 2}, {0xD0, 2},
    {0xDF, 2}, {0xE3, 3}, {0xF1, 2}, {0xF2, 3}, {0xF3, 2}, {0xF6, 1}, {0xF8, 1},
    {0xFA, 1}, {0xFE, 1}, {0xFF, 1}, {0x00, 3}, {0x3C, 3}, {0x7F, 3},
};

TEST(ShortMessage, LengthFollowsTheStatusByte) {
    for (const LengthCase& test : lengthCases) {
        EXPECT_EQ(shortMessageLength(test.status), test.length)
            << "status 0x" << std::hex << int{test.status};
    }
}

struct PackingCase {
    std::vector<unsigned char> bytes;
    uint32_t packed;
};

// The first row is 0x90 | 0x3C << 8 | 0x64 << 16. A fourth byte is dropped, and no bytes at all
// give 0.
const PackingCase packingCases[] = {
    {{0x90, 0x3C, 0x64}, 0x00643C90},
    {{0xC3, 0x05}, 0x000005C3},
    {{0xF8}, 0x000000F8},
    {{0xB1, 0x07, 0x63, 0x55}, 0x006307B1},
    {{}, 0},
};

TEST(ShortMessage, PacksUpToThreeBytesLowestFirst) {
    for (const PackingCase& test : packingCases) {
        EXPECT_EQ(packShortMessage(test.bytes.data(), test.bytes.size()), test.packed);
    }
}

TEST(ShortMessage, UnpacksTheThreeLowBytes) {
    // The top byte, 0xAA, is ignored.
    EXPECT_EQ(unpackShortMessage(0xAA643C90), (std::array<unsigned char, 3>{0x90, 0x3C, 0x64}));
    EXPECT_EQ(packShortMessage(0x90, 60, 100), 0x00643C90u);
}

} // namespace
