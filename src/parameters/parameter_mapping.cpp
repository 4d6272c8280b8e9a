#include "parameters/parameter_mapping.h"

#include "parameters/rounding.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Keeps the sixth power of the oscillator's frequency away from 0, whose root has no slope.
constexpr double kFrequencyFloor = 1e-24;

double span(const ParameterDescription& row) {
    return row.upper - row.lower;
}

int32_t choiceCount(const ParameterDescription& row) {
    return static_cast<int32_t>(row.choices.size());
}

double sampleRateUnit(const ParameterDescription& row, double sampleRate) {
    return row.mapping == Mapping::fractionOfSampleRate ? sampleRate : 1.0;
}

} // namespace

double messagePeriod(float value) {
    return (1.0 - std::pow(double{value}, 1.0 / 128)) * 128;
}

double plainLower(const ParameterDescription& row, double sampleRate) {
    return row.lower * sampleRateUnit(row, sampleRate);
}

double plainUpper(const ParameterDescription& row, double sampleRate) {
    return row.upper * sampleRateUnit(row, sampleRate);
}

bool isWholeNumber(const ParameterDescription& row) {
    switch (row.mapping) {
    case Mapping::stepped:
    case Mapping::squared:
    case Mapping::choice:
    case Mapping::toggle:
        return true;
    case Mapping::linear:
    case Mapping::messageRate:
    case Mapping::fractionOfSampleRate:
        return false;
    }
    return false;
}

double plainValue(const ParameterDescription& row, float value, double sampleRate) {
    const double v = value;
    switch (row.mapping) {
    case Mapping::linear:
        return row.lower + v * span(row);
    case Mapping::stepped:
        return row.lower + roundToEven(v * span(row));
    case Mapping::messageRate:
        // Faster than the upper bound is a message on every sample or every second one at any
        // sample rate up to it.
        return value >= 1.0f ? row.upper : std::min(1.0 / messagePeriod(value), row.upper);
    case Mapping::squared:
        return roundToEven(v * value * row.upper);
    case Mapping::fractionOfSampleRate:
        // Within the floor of 0 the sixth power is far below the least single-precision hertz.
        return value < kFrequencyFloor ? 0.0
                                       : std::pow(v + kFrequencyFloor, 6) * row.upper * sampleRate;
    case Mapping::choice:
        return roundToEven(v * (choiceCount(row) - 1));
    case Mapping::toggle:
        return value > 0.5f ? 1.0 : 0.0;
    }
    return row.lower;
}

float hostValue(const ParameterDescription& row, double plain, double sampleRate) {
    const double lower = plainLower(row, sampleRate);
    const double upper = plainUpper(row, sampleRate);
    // Not rounded to a step: the rules round, as they do a host value between two steps.
    const double p = std::isnan(plain) ? lower : std::clamp(plain, lower, upper);
    switch (row.mapping) {
    case Mapping::linear:
    case Mapping::stepped:
        return static_cast<float>((p - row.lower) / span(row));
    case Mapping::messageRate:
        return p >= upper ? 1.0f : static_cast<float>(std::pow(1.0 - 1.0 / (128 * p), 128));
    case Mapping::squared:
        return static_cast<float>(std::sqrt(p / row.upper));
    case Mapping::fractionOfSampleRate: {
        // Host values within the floor of 0 give 0 Hz alike.
        const double root = std::pow(p / upper, 1.0 / 6);
        return root < 2 * kFrequencyFloor ? 0.0f : static_cast<float>(root - kFrequencyFloor);
    }
    case Mapping::choice:
        return choiceCount(row) < 2 ? 0.0f : static_cast<float>(p / (choiceCount(row) - 1));
    case Mapping::toggle:
        return static_cast<float>(p);
    }
    return 0.0f;
}

double shortestPlain(const ParameterDescription& row, float value, double sampleRate) {
    const double exact = plainValue(row, value, sampleRate);
    if (isWholeNumber(row)) {
        return roundToEven(exact);
    }
    // A value that float rounding left just beside zero is zero to whoever reads it: "0 dB",
    // not "7e-07 dB".
    const bool zeroInside =
        plainLower(row, sampleRate) <= 0.0 && plainUpper(row, sampleRate) >= 0.0;
    if (zeroInside && hostValue(row, 0.0, sampleRate) == value) {
        return 0.0;
    }
    constexpr int kMostDigits = 17;
    for (int digits = 1; digits <= kMostDigits; ++digits) {
        char text[32];
        std::snprintf(text, sizeof text, "%.*g", digits, exact);
        const double candidate = std::strtod(text, nullptr);
        const bool inside =
            candidate >= plainLower(row, sampleRate) && candidate <= plainUpper(row, sampleRate);
        if (inside && hostValue(row, candidate, sampleRate) == value) {
            return candidate;
        }
    }
    return exact;
}

bool namedValueText(const ParameterDescription& row, int32_t plain, DisplayText& out) {
    const char* name = row.valueName != nullptr ? row.valueName(plain) : nullptr;
    if (name == nullptr) {
        return false;
    }
    if (row.has(kNumberedNames)) {
        std::snprintf(out.data(), out.size(), "[%d] %s", static_cast<int>(plain), name);
    } else {
        std::snprintf(out.data(), out.size(), "%s", name);
    }
    return true;
}
