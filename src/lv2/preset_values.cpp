/*
 * Turns a preset's plain values into host values in two passes: the defaults go in first, then the
 * preset's entries overwrite their own parameters, so the order of the passes matters.
 */
#include "lv2/preset_values.h"

#include "lv2/port_layout.h"
#include "parameters/parameter_table.h"

#include <cstring>

namespace lv2_ports {

namespace {

// No preset sets a fraction of the sample rate, which alone depends on it.
constexpr double kAnySampleRate = 48000.0;

} // namespace

PresetValues presetHostValues(const Preset& preset) {
    PresetValues result;
    for (int32_t index = 0; index < kParameterCount; ++index) {
        result.values[index] =
            isDeviceParameter(parameterAt(index)) ? 0.0f : kParameterTable[index].programDefault;
    }
    for (const PresetValue& value : preset.values) {
        bool found = false;
        for (const ControlScale& control : kControlScales) {
            if (std::strcmp(symbolOf(control.parameter).data(), value.symbol) == 0) {
                result.values[indexOf(control.parameter)] =
                    parameterValue(control, static_cast<float>(value.plain), kAnySampleRate);
                found = true;
            }
        }
        // Only the first unmatched symbol is kept; the remaining entries are still applied, and a
        // symbol given twice ends with its later value.
        if (!found && result.unknownSymbol.empty()) {
            result.unknownSymbol = value.symbol;
        }
    }
    return result;
}

} // namespace lv2_ports
