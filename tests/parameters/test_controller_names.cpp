/*
 * Checks the text that controllerName gives for a MIDI controller number. A table of literal texts
 * covers selected numbers, both ends of the valid range 0 to 127 and values outside it. The other
 * tests walk whole ranges and build the expected text from the number, which catches a row that is
 * missing or shifted in the middle of a range.
 */
#include "parameters/controller_names.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

TEST(ControllerName, NamesTheControllers) {
    struct Case {
        int32_t number;
        const char* expected;
    };
    // The values just outside the range, -1 and 128, and the two extremes of int32_t must give the
    // same fallback text rather than index anything.
    const Case cases[] = {
        {0, "Bank Select"},
        {1, "Modulation Wheel or Lever"},
        {38, "LSB for Control 6 (Data Entry)"},
        {44, "LSB for Control 12 (Effect control 1)"},
        {45, "LSB for Control 13 (Effect control 2)"},
        {49, "LSB for Control 17 (General Purpose Controller 2)"},
        {52, "LSB for Control 20 (Undefined)"},
        {63, "LSB for Control 31 (Undefined)"},
        {64, "Damper Pedal on/off (Sustain)"},
        {66, "Sustenuto On/Off"},
        {70, "Sound Controller 1"},
        {79, "Sound Controller 10"},
        {96, "Data Increment (Data Entry +1)"},
        {98, "Non-Registered Parameter Number (NRPN) - LSB"},
        {102, "Undefined"},
        {119, "Undefined"},
        {120, "[CMM] All Sound Off"},
        {123, "[CMM] All Notes Off"},
        {127, "[CMM] Poly Mode On"},
        {-1, "Invalid control change message"},
        {128, "Invalid control change message"},
        {std::numeric_limits<int32_t>::min(), "Invalid control change message"},
        {std::numeric_limits<int32_t>::max(), "Invalid control change message"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(controllerName(c.number), c.expected) << "controller " << c.number;
    }
}

TEST(ControllerName, UnassignedNumbersAreUndefined) {
    struct Range {
        int32_t first;
        int32_t last;
    };
    for (const Range& range : {Range{20, 31}, Range{85, 90}, Range{102, 119}}) {
        for (int32_t number = range.first; number <= range.last; ++number) {
            EXPECT_STREQ(controllerName(number), "Undefined") << "controller " << number;
        }
    }
}

TEST(ControllerName, LsbOfUndefinedControllersCarriesTheirNumber) {
    // Controllers 32 to 63 carry the low part of controllers 0 to 31, so 52 to 63 belong to the
    // undefined 20 to 31. For example, 52 reads "LSB for Control 20 (Undefined)".
    for (int32_t number = 52; number <= 63; ++number) {
        const std::string expected =
            "LSB for Control " + std::to_string(number - 32) + " (Undefined)";
        EXPECT_EQ(controllerName(number), expected) << "controller " << number;
    }
}

TEST(ControllerName, SoundControllersCountFromOne) {
    for (int32_t number = 70; number <= 79; ++number) {
        // The offset is 69 because the count starts at one: 70 gives 1 and 79 gives 10.
        const std::string expected = "Sound Controller " + std::to_string(number - 69);
        EXPECT_EQ(controllerName(number), expected) << "controller " << number;
    }
}

// Rows 38, 44 and 45 are the only LSB rows that spell their partner's name differently.
TEST(ControllerName, LsbRowsNameTheirPartner) {
    for (int32_t number = 32; number <= 63; ++number) {
        // The literal table in NamesTheControllers covers these three rows, so skipping them here
        // leaves no gap.
        if (number == 38 || number == 44 || number == 45) {
            continue;
        }
        const int32_t partner = number - 32;
        // The partner's name is taken from controllerName itself, so this checks that the two rows
        // agree, not that the name is right.
        const std::string expected =
            "LSB for Control " + std::to_string(partner) + " (" + controllerName(partner) + ")";
        EXPECT_EQ(controllerName(number), expected) << "controller " << number;
    }
}

} // namespace
