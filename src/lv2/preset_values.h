// The host values 0..1 of a preset of the preset table, as every host's preset gets them: the
// preset's plain values through the parameter's units, every other parameter at the default of
// a fresh program, the MIDI device parameters off.
#pragma once

#include "parameters/parameter.h"
#include "parameters/preset_table.h"

#include <array>
#include <string>

namespace lv2_ports {

using PresetHostValues = std::array<float, kParameterCount>;

struct PresetValues {
    PresetHostValues values{};
    // Empty, or the symbol of the preset that names no parameter with a control.
    std::string unknownSymbol;
};

PresetValues presetHostValues(const Preset& preset);

} // namespace lv2_ports
