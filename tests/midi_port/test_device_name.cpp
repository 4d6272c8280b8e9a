/*
 * Checks that cutDeviceName fits a name into a fixed-size record field, terminated, without
 * splitting a UTF-8 character or writing past the end.
 */
#include "midi_port/device_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct CutCase {
    const char* situation;
    std::string name;
    std::string field;
};

// At most 31 bytes of text are kept. After 30 x's a two-byte character would end at byte 32, so it
// is dropped whole; after 29 it ends at byte 31 and stays, while a three-byte one would again need
// byte 32.
const CutCase cutCases[] = {
    {"short", "Port A", "Port A"},
    {"empty", "", ""},
    {"31 characters", "0123456789abcdef0123456789ABCDE", "0123456789abcdef0123456789ABCDE"},
    {"longer", "vorbel-peer-in:receiver-with-a-long-name", "vorbel-peer-in:receiver-with-a-"},
    {"two-byte character across the cut", std::string(30, 'x') + "\xC3\xA4yz",
     std::string(30, 'x')},
    {"two-byte character before the cut", std::string(29, 'x') + "\xC3\xA4yz",
     std::string(29, 'x') + "\xC3\xA4"},
    {"three-byte character across the cut", std::string(29, 'x') + "\xE2\x82\xAC",
     std::string(29, 'x')},
};

TEST(DeviceName, LongNamesAreCutToTheRecordsFieldOnACharacterBoundary) {
    for (const CutCase& test : cutCases) {
        // Four spare bytes follow the field. Filled with '#', they reveal a write past the
        // capacity, and text that was left unterminated would not compare equal.
        char field[midiDeviceNameCapacity + 4];
        std::memset(field, '#', sizeof field);

        cutDeviceName(test.name, field);

        EXPECT_EQ(std::string(field), test.field) << test.situation;
        EXPECT_EQ(field[midiDeviceNameCapacity], '#')
            << test.situation << ": wrote beyond the field";
    }
}

} // namespace
