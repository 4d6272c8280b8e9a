// The LV2 bundle of vorbel's drum trigger: its URI, a control for every row of its table, its
// device, and its presets.
#include "lv2/lv2_device.h"
#include "trigger_device/trigger_device.h"
#include "trigger_device/trigger_identity.h"

#include <string>

namespace {

// The rates the trigger's rows map by do not follow the sample rate; any rate gives the same.
constexpr double kPresetSampleRate = 48000.0;

std::vector<Lv2Preset> triggerPresets() {
    std::vector<Lv2Preset> presets;
    for (const TriggerPreset& preset : kTriggerPresets) {
        const auto values = presetHostValues(preset.settings, kPresetSampleRate);
        presets.push_back({kTriggerPresetUriPrefix + std::string(preset.name),
                           std::string(preset.name),
                           std::vector<float>(values.begin(), values.end())});
    }
    return presets;
}

constexpr Lv2Device kTrigger = {
    kTriggerPluginUri,
    kTriggerName,
    "Finds each drum hit in its audio input and answers it with a note whose velocity follows "
    "how hard the hit was played.",
    "lv2:ConverterPlugin",
    kTriggerParameterCount,
    -1,
    &createTriggerDevice,
    &destroyTriggerDevice,
    &triggerPresets,
};

} // namespace

const Lv2Device& lv2Device() {
    return kTrigger;
}
