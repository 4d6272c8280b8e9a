// The 35 parameters: one table that names, labels and program defaults all read.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int32_t kParameterCount = 35;
inline constexpr int32_t kOutputParameter = 34;
inline constexpr int32_t kFirstScaleParameter = 11;
inline constexpr uint32_t kFirstDeviceParameter = 30;

struct ParameterInfo {
    const char* name;
    const char* label;
    float programDefault;
};

extern const std::array<ParameterInfo, kParameterCount> kParameterTable;

// The label of any index, also the ones beyond the table that old hosts ask for.
const char* parameterLabel(int32_t index);
// The name of a parameter, or the empty text outside the table.
const char* parameterName(int32_t index);

// Host text limits, not counting the terminating zero.
inline constexpr int32_t kNameTextLimit = 35;
inline constexpr int32_t kLabelTextLimit = 23;

// Copies at most `limit` characters of `text` and a terminating zero into `destination`.
void copyText(char* destination, const char* text, int32_t limit);
