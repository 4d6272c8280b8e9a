// The presets that come with vorbel, each a row of values in the plain units of the converter's
// table (the units the LV2 controls and vorbel-render's settings take, and the VST 2.x texts
// show). Every host's presets come from here: vorbel-render's preset files, the LV2 presets and
// the VST 2.x program and bank files. A parameter a preset leaves out stays at the default of a
// fresh program.
#pragma once

#include "converter/parameter.h"

#include <array>
#include <span>
#include <string>

struct PresetValue {
    // The parameter's symbol, as its LV2 port and the command line name it.
    const char* symbol;
    // In the parameter's plain unit: a choice's or a toggle's index, a number in its unit.
    double plain;
};

struct Preset {
    const char* name;
    // One line: what it sends and what it is for, as preset lists show it.
    const char* summary;
    std::span<const PresetValue> values;
    // An old name that vorbel-render still takes for this preset, with the line it lists it by;
    // null for none. Hosts list only the preset's own name.
    const char* oldName;
    const char* oldNameSummary;
};

std::span<const Preset> presetTable();

using PresetHostValues = std::array<float, kParameterCount>;

struct PresetValues {
    PresetHostValues values{};
    // Empty, or the symbol of the preset that names no parameter.
    std::string unknownSymbol;
};

// The host values 0..1 of a preset as every host's preset holds them: its plain values through
// the table's mappings, every other parameter at its default, the MIDI device parameters off.
PresetValues presetHostValues(const Preset& preset);
