/*
 * Turns a MIDI controller number into the text to display for it. A constant table holds one name
 * per number, and the function below checks the range and then indexes it, so a lookup costs the
 * same for every number. The rows follow the controller layout: 0 to 31, then their LSB partners
 * 32 higher, then the single controllers from 64 and the rows marked [CMM] from 120. Nothing here
 * changes at run time, so calls may come from any thread and in any order.
 */
#include "parameters/controller_names.h"

#include <iterator>

namespace {

// Indexed by controller number. The LSB rows of controllers 6, 12 and 13 deliberately do not
// repeat their partners' names letter for letter.
constexpr const char* controllerNames[] = {
    "Bank Select",                                       // 0
    "Modulation Wheel or Lever",                         // 1
    "Breath Controller",                                 // 2
    "Undefined",                                         // 3
    "Foot Controller",                                   // 4
    "Portamento Time",                                   // 5
    "Data Entry MSB",                                    // 6
    "Channel Volume",                                    // 7
    "Balance",                                           // 8
    "Undefined",                                         // 9
    "Pan",                                               // 10
    "Expression Controller",                             // 11
    "Effect Control 1",                                  // 12
    "Effect Control 2",                                  // 13
    "Undefined",                                         // 14
    "Undefined",                                         // 15
    "General Purpose Controller 1",                      // 16
    "General Purpose Controller 2",                      // 17
    "General Purpose Controller 3",                      // 18
    "General Purpose Controller 4",                      // 19
    "Undefined",                                         // 20
    "Undefined",                                         // 21
    "Undefined",                                         // 22
    "Undefined",                                         // 23
    "Undefined",                                         // 24
    "Undefined",                                         // 25
    "Undefined",                                         // 26
    "Undefined",                                         // 27
    "Undefined",                                         // 28
    "Undefined",                                         // 29
    "Undefined",                                         // 30
    "Undefined",                                         // 31
    "LSB for Control 0 (Bank Select)",                   // 32
    "LSB for Control 1 (Modulation Wheel or Lever)",     // 33
    "LSB for Control 2 (Breath Controller)",             // 34
    "LSB for Control 3 (Undefined)",                     // 35
    "LSB for Control 4 (Foot Controller)",               // 36
    "LSB for Control 5 (Portamento Time)",               // 37
    "LSB for Control 6 (Data Entry)",                    // 38
    "LSB for Control 7 (Channel Volume)",                // 39
    "LSB for Control 8 (Balance)",                       // 40
    "LSB for Control 9 (Undefined)",                     // 41
    "LSB for Control 10 (Pan)",                          // 42
    "LSB for Control 11 (Expression Controller)",        // 43
    "LSB for Control 12 (Effect control 1)",             // 44
    "LSB for Control 13 (Effect control 2)",             // 45
    "LSB for Control 14 (Undefined)",                    // 46
    "LSB for Control 15 (Undefined)",                    // 47
    "LSB for Control 16 (General Purpose Controller 1)", // 48
    "LSB for Control 17 (General Purpose Controller 2)", // 49
    "LSB for Control 18 (General Purpose Controller 3)", // 50
    "LSB for Control 19 (General Purpose Controller 4)", // 51
    "LSB for Control 20 (Undefined)",                    // 52
    "LSB for Control 21 (Undefined)",                    // 53
    "LSB for Control 22 (Undefined)",                    // 54
    "LSB for Control 23 (Undefined)",                    // 55
    "LSB for Control 24 (Undefined)",                    // 56
    "LSB for Control 25 (Undefined)",                    // 57
    "LSB for Control 26 (Undefined)",                    // 58
    "LSB for Control 27 (Undefined)",                    // 59
    "LSB for Control 28 (Undefined)",                    // 60
    "LSB for Control 29 (Undefined)",                    // 61
    "LSB for Control 30 (Undefined)",                    // 62
    "LSB for Control 31 (Undefined)",                    // 63
    "Damper Pedal on/off (Sustain)",                     // 64
    "Portamento On/Off",                                 // 65
    "Sustenuto On/Off",                                  // 66
    "Soft Pedal On/Off",                                 // 67
    "Legato Footswitch",                                 // 68
    "Hold 2",                                            // 69
    "Sound Controller 1",                                // 70
    "Sound Controller 2",                                // 71
    "Sound Controller 3",                                // 72
    "Sound Controller 4",                                // 73
    "Sound Controller 5",                                // 74
    "Sound Controller 6",                                // 75
    "Sound Controller 7",                                // 76
    "Sound Controller 8",                                // 77
    "Sound Controller 9",                                // 78
    "Sound Controller 10",                               // 79
    "General Purpose Controller 5",                      // 80
    "General Purpose Controller 6",                      // 81
    "General Purpose Controller 7",                      // 82
    "General Purpose Controller 8",                      // 83
    "Portamento Control",                                // 84
    "Undefined",                                         // 85
    "Undefined",                                         // 86
    "Undefined",                                         // 87
    "Undefined",                                         // 88
    "Undefined",                                         // 89
    "Undefined",                                         // 90
    "Effects 1 Depth",                                   // 91
    "Effects 2 Depth",                                   // 92
    "Effects 3 Depth",                                   // 93
    "Effects 4 Depth",                                   // 94
    "Effects 5 Depth",                                   // 95
    "Data Increment (Data Entry +1)",                    // 96
    "Data Decrement (Data Entry -1)",                    // 97
    "Non-Registered Parameter Number (NRPN) - LSB",      // 98
    "Non-Registered Parameter Number (NRPN) - MSB",      // 99
    "Registered Parameter Number (RPN) - LSB",           // 100
    "Registered Parameter Number (RPN) - MSB",           // 101
    "Undefined",                                         // 102
    "Undefined",                                         // 103
    "Undefined",                                         // 104
    "Undefined",                                         // 105
    "Undefined",                                         // 106
    "Undefined",                                         // 107
    "Undefined",                                         // 108
    "Undefined",                                         // 109
    "Undefined",                                         // 110
    "Undefined",                                         // 111
    "Undefined",                                         // 112
    "Undefined",                                         // 113
    "Undefined",                                         // 114
    "Undefined",                                         // 115
    "Undefined",                                         // 116
    "Undefined",                                         // 117
    "Undefined",                                         // 118
    "Undefined",                                         // 119
    "[CMM] All Sound Off",                               // 120
    "[CMM] Reset All Controllers",                       // 121
    "[CMM] Local Control On/Off",                        // 122
    "[CMM] All Notes Off",                               // 123
    "[CMM] Omni Mode Off",                               // 124
    "[CMM] Omni Mode On",                                // 125
    "[CMM] Poly Mode On/Off",                            // 126
    "[CMM] Poly Mode On",                                // 127
};
// The table declares no size of its own, so its length is the number of rows, and a row too many
// or too few stops the build. So does a forgotten comma, which would join two neighbouring names
// into one and leave 127. The order is beyond this check: adding a row at 20 and removing the one
// at 90 still makes 128, yet the names between them would all move by one number. Change names in
// place, and keep each row level with the number in its trailing comment.
static_assert(std::size(controllerNames) == 128);

} // namespace

// Returns a string literal, never null: it stays valid for the whole run of the program, and the
// caller neither frees nor changes it. The text is for display and does not identify a controller,
// since many numbers share "Undefined", 3 and 9 among them. Compare results by their characters if
// at all, because whether equal literals share one address is up to the compiler.
const char* controllerName(int32_t number) {
    // The parameter is signed, so both ends need a check: -1 would otherwise read before the table
    // and 128 just past its end, while 0 and 127 are the outermost numbers let through. The size
    // is cast to int32_t so that both sides of the comparison are signed; 128 fits without loss.
    // Taking the limit from the table rather than writing it out keeps the check and the array in
    // step.
    if (number < 0 || number >= static_cast<int32_t>(std::size(controllerNames))) {
        // A number out of range still gets a text that can be shown, so callers need no null
        // check. It differs from "Undefined", which is the answer for a valid number that has no
        // assigned use, and no row of the table contains it.
        return "Invalid control change message";
    }
    // The number is the index itself, without an offset: 74 gives "Sound Controller 5" and 39
    // gives "LSB for Control 7 (Channel Volume)". The LSB names are stored in full and not built
    // from the row 32 places earlier, because that would change some of them: row 6 reads "Data
    // Entry MSB", but row 38 says only "Data Entry" in its brackets.
    return controllerNames[number];
}
