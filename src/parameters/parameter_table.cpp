#include "parameters/parameter_table.h"

#include <cstring>

// clang-format off
const std::array<ParameterInfo, kParameterCount> kParameterTable = {{
    // name                 label      program default
    {"bypass",              "",        0.0f},
    {"midi channel",        " # ",     0.0f},
    {"status msg",          "",        0.0f},
    {"resolution",          " hz ",    0.99f},
    {"range max",           " % ",     0.25f},
    {"range min",           " % ",     0.0f},
    {"envelope attack",     " ms ",    0.01f},
    {"envelope decay",      " ms ",    0.03f},
    {"cc msg",              " # ",     0.0f},
    {"note poliphony",      "",        0.0f},
    {"note velocity",       "",        1.0f},
    {"c",                   "",        0.0f},
    {"c#",                  "",        0.0f},
    {"d",                   "",        0.0f},
    {"d#",                  "",        1.0f},
    {"e",                   "",        0.0f},
    {"f",                   "",        1.0f},
    {"f#",                  "",        0.0f},
    {"g",                   "",        1.0f},
    {"g#",                  "",        1.0f},
    {"a",                   "",        0.0f},
    {"b",                   "",        0.0f},
    {"h",                   "",        0.0f},
    {"shift",               "",        0.5f},
    {"note threshold",      "",        0.2f},
    {"lfo sweep",           " sec ",   0.02f},
    {"lfo amp",             " % ",     0.0f},
    {"lfo freq",            " hz ",    0.0f},
    {"lfo waveform",        "",        0.0f},
    {"lfo phase",           "",        0.5f},
    {"midi input device",   "",        0.0f},
    {"midi input?",         "",        0.0f},
    {"output device",       "",        0.0f},
    {"midi output?",        "",        0.0f},
    {"output",              "",        0.0f},
}};

// Hosts of the first plug-in generation ask for labels past the parameter count.
constexpr std::array<const char*, 5> kLabelsBeyondTable = {
    " ms ", " ms ", " hz ", " hz ", " bass .. treble ",
};
// clang-format on

const char* parameterLabel(int32_t index) {
    if (index >= 0 && index < kParameterCount) {
        return kParameterTable[index].label;
    }
    // Compared before subtracting, which could overflow for the most negative indices.
    if (index >= kParameterCount &&
        index - kParameterCount < static_cast<int32_t>(kLabelsBeyondTable.size())) {
        return kLabelsBeyondTable[index - kParameterCount];
    }
    return "";
}

const char* parameterName(int32_t index) {
    return index >= 0 && index < kParameterCount ? kParameterTable[index].name : "";
}

void copyText(char* destination, const char* text, int32_t limit) {
    const size_t length = strnlen(text, static_cast<size_t>(limit));
    std::memcpy(destination, text, length);
    destination[length] = '\0';
}
