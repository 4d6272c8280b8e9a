// The 35 parameters: one table with a row per parameter that names and labels it, gives its
// program default and its steps, and says how a value is applied, read back and shown. The host
// requests, the programs and the effect's application all read it.
#pragma once

#include "parameters/parameter.h"
#include "parameters/parameter_target.h"

#include <array>
#include <cstdint>
#include <span>

// Host text limits, not counting the terminating zero.
inline constexpr int32_t kNameTextLimit = 35;
inline constexpr int32_t kLabelTextLimit = 23;

// A value text as it is built: far longer than the host will receive.
using DisplayText = std::array<char, 64>;

struct ParameterDescriptor;

// Makes the stored value `value` take effect.
using ParameterApplier = void (*)(const ParameterDescriptor& row, ParameterTarget& target,
                                  float value);
// The value that is in effect, before it is limited to 0..1.
using ParameterReader = float (*)(const ParameterDescriptor& row, const ParameterTarget& target);
// The value text, with `separator` as the decimal separator.
using ParameterWriter = void (*)(const ParameterDescriptor& row, const ParameterTarget& target,
                                 char separator, DisplayText& out);

struct ParameterDescriptor {
    Parameter parameter;
    const char* name;
    const char* label;
    float programDefault;
    // The value is Round(v × steps) of its setting; 0 for a continuous value.
    int32_t steps;
    // The texts of the settings, where they have names.
    std::span<const char* const> choices;
    // Null for the output, which nothing applies.
    ParameterApplier apply;
    ParameterReader read;
    ParameterWriter show;
};

extern const std::array<ParameterDescriptor, kParameterCount> kParameterTable;

inline const ParameterDescriptor& descriptorOf(Parameter parameter) {
    return kParameterTable[indexOf(parameter)];
}

// The label of any index, also the ones beyond the table that old hosts ask for.
const char* parameterLabel(int32_t index);
// The name of a parameter, or the empty text outside the table.
const char* parameterName(int32_t index);

// Copies at most `limit` characters of `text` and a terminating zero into `destination`.
void copyText(char* destination, const char* text, int32_t limit);
