/*
 * Checks the preset table against the converter's parameter table: names must not collide, values
 * must survive the trip to the host's scale and back, and a preset must expand to a full set of
 * host values. Rows are looked up by symbol through rowOf, and bounds and conversions share one
 * fixed sample rate. The last two tests call presetHostValues, first with a preset from the table
 * and then with a made-up one.
 */
#include "converter/converter.h"
#include "converter/preset_table.h"
#include "parameters/parameter_mapping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>

namespace {

constexpr double kSampleRate = 44100.0;

// Compares the symbols as text, not as pointers. Gives null when no row matches, so a caller has
// to check before it dereferences.
const ParameterDescription* rowOf(const char* symbol) {
    for (const ConverterRow& row : kConverterTable) {
        if (std::strcmp(row.description.symbol, symbol) == 0) {
            return &row.description;
        }
    }
    return nullptr;
}

TEST(PresetTable, NamesAndOldNamesAreEachOnce) {
    std::set<std::string> names;
    // The count grows with every name inserted, the set only with new ones, so a name used twice,
    // even once as current and once as old, leaves the set smaller.
    size_t count = 0;
    for (const Preset& preset : presetTable()) {
        names.insert(preset.name);
        ++count;
        if (preset.oldName != nullptr) {
            names.insert(preset.oldName);
            ++count;
            EXPECT_NE(preset.oldNameSummary, nullptr) << preset.oldName;
        }
    }
    EXPECT_EQ(names.size(), count);
}

// A value outside a row's bounds, or between two of its steps, would be changed by the mapping:
// the preset would not hold what it says.
TEST(PresetTable, EveryValueIsOneItsParameterHolds) {
    for (const Preset& preset : presetTable()) {
        for (const PresetValue& value : preset.values) {
            const ParameterDescription* row = rowOf(value.symbol);
            ASSERT_NE(row, nullptr) << preset.name << ": " << value.symbol;
            EXPECT_GE(value.plain, plainLower(*row, kSampleRate))
                << preset.name << " " << value.symbol;
            EXPECT_LE(value.plain, plainUpper(*row, kSampleRate))
                << preset.name << " " << value.symbol;
            const double back =
                plainValue(*row, hostValue(*row, value.plain, kSampleRate), kSampleRate);
            // Whole numbers must come back exactly; other values pass through rounding and get a
            // tolerance.
            if (isWholeNumber(*row)) {
                EXPECT_EQ(back, value.plain) << preset.name << " " << value.symbol;
            } else {
                // The tolerance is relative above a magnitude of 1 and absolute below it: 2000 may
                // be off by 0.2, 0.5 by 0.0001.
                EXPECT_NEAR(back, value.plain, 1e-4 * std::max(1.0, std::fabs(value.plain)))
                    << preset.name << " " << value.symbol;
            }
        }
    }
}

TEST(PresetTable, HostValuesLeaveTheRestAtTheDefaultsAndTheDevicesOff) {
    const Preset& level = presetTable()[2];
    // The expectations below belong to this preset alone, so a change of order in the table stops
    // the test here.
    ASSERT_STREQ(level.name, "level-gate");
    const PresetValues values = presetHostValues(level);
    EXPECT_EQ(values.unknownSymbol, "");
    // Set by the preset: channel 10, note mode, the resolution's top.
    EXPECT_FLOAT_EQ(values.values[indexOf(Parameter::midiChannel)], 9.0f / 15);
    EXPECT_FLOAT_EQ(values.values[indexOf(Parameter::statusMode)], 1.0f);
    EXPECT_FLOAT_EQ(values.values[indexOf(Parameter::resolution)], 1.0f);
    // Left alone: the controller number and the oscillator's sweep at a fresh program's values.
    for (const Parameter untouched : {Parameter::controllerNumber, Parameter::lfoSweep,
                                      Parameter::lfoFrequency, Parameter::output}) {
        EXPECT_EQ(values.values[indexOf(untouched)], descriptionOf(untouched).hostDefault);
    }
    for (const Parameter device : {Parameter::inputDevice, Parameter::inputEnabled,
                                   Parameter::outputDevice, Parameter::outputEnabled}) {
        EXPECT_EQ(values.values[indexOf(device)], 0.0f);
    }
}

TEST(PresetTable, ASymbolNoParameterHasIsNamed) {
    constexpr PresetValue kWrong[] = {{"volume", 3}};
    const Preset wrong{"wrong", "", kWrong, nullptr, nullptr};
    EXPECT_EQ(presetHostValues(wrong).unknownSymbol, "volume");
}

} // namespace
