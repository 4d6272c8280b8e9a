// The LV2 bundle of vorbel's converter: its URI, its ports over the converter's table, and its
// presets: the 16 programs of the VST build with the same names, then the preset table's.
#include "converter/preset_table.h"
#include "lv2/lv2_effect.h"
#include "lv2/plugin_uri.h"

#include <string>

namespace {

static_assert(lv2_ports::portOf(lv2_ports::Port::firstParameter) == lv2_layout::kFirstControl);

// The 16 programs of the VST build, as presets with the same names.
constexpr int kProgramCount = 16;

std::vector<Lv2Preset> converterPresets() {
    std::vector<float> defaults;
    for (int32_t i = 0; i < lv2_ports::kControlCount; ++i) {
        defaults.push_back(kConverterTable[static_cast<size_t>(i)].description.hostDefault);
    }
    std::vector<Lv2Preset> presets;
    for (int program = 0; program < kProgramCount; ++program) {
        presets.push_back({kPresetUriPrefix + std::to_string(program),
                           "program " + std::to_string(program), defaults});
    }
    for (const Preset& preset : presetTable()) {
        const PresetHostValues values = presetHostValues(preset).values;
        presets.push_back(
            {std::string(kNamedPresetUriPrefix) + preset.name, preset.name,
             std::vector<float>(values.begin(), values.begin() + lv2_ports::kControlCount)});
    }
    return presets;
}

constexpr Lv2Device kConverter = {
    kPluginUri,
    "vorbel",
    "Follows the level of its audio input and turns it into MIDI messages.",
    "lv2:ConverterPlugin",
    lv2_ports::kControlCount,
    indexOf(Parameter::output),
    &createConverterDevice,
    &destroyConverterDevice,
    &converterPresets,
};

} // namespace

const Lv2Device& lv2Device() {
    return kConverter;
}

Lv2Effect::Lv2Effect(double sampleRate, const LV2_URID_Map& map)
    : Lv2DeviceEffect(sampleRate, map, kConverter) {}
