// Writes the presets of the preset table as the files that hosts without LV2 take: a VST 2.x
// program file (.fxp) of each, a bank (vorbel.fxb) of all of them, and vorbel-render's preset
// file of each and of each old name into FOLDER; a VST 3 preset file (.vstpreset) of each into
// VST3-FOLDER/VENDOR/PLUG-IN/, where VST 3 hosts look for a plug-in's presets below their preset
// folder. The VST 2.x identifier and version come from the built library itself, as a host would
// see them; the VST 3 class and its state from the VST 3 binding itself. Run at build time.
//
// With --trigger instead of VST3-FOLDER, the same of the drum trigger's presets, from the
// trigger's library, in vorbel-trigger.fxb.
//
// Usage: vorbel-preset-files PLUG-IN-LIBRARY FOLDER (VST3-FOLDER | --trigger)
#include "converter/converter.h"
#include "converter/preset_table.h"
#include "loader/plugin_host.h"
#include "trigger_device/trigger_device.h"
#include "vst/program_file.h"
#include "vst3/preset_file.h"
#include "vst3/vst3_effect.h"

#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace {

constexpr const char* kProgramName = "vorbel-preset-files";
constexpr const char* kBankName = "vorbel.fxb";

bool writeFile(const std::string& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "%s: %s: cannot be written\n", kProgramName, path.c_str());
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) != 0 || !written) {
        std::fprintf(stderr, "%s: %s: could not be written in full\n", kProgramName, path.c_str());
        return false;
    }
    return true;
}

// vorbel-render's form: the first comment is the line --list-presets shows; each value is the
// plug-in's own number, exactly as the program file holds it.
std::string renderPreset(const char* summary, const PresetHostValues& values) {
    std::string text = std::string("# ") + summary + "\n";
    text += "# From vorbel's preset table: every parameter as the plug-in's own number 0..1, as\n"
            "# its .fxp holds them (vorbel-render --list shows them as texts). The MIDI devices\n"
            "# stay as they are.\n";
    for (int32_t index = 0; index < kParameterCount; ++index) {
        if (isDeviceParameter(parameterAt(index)) || parameterAt(index) == Parameter::output) {
            continue;
        }
        char value[32];
        std::snprintf(value, sizeof value, "%.9g", static_cast<double>(values[index]));
        text += std::string("--raw ") + descriptionOf(parameterAt(index)).name + "=" + value + "\n";
    }
    return text;
}

// A vendor or plug-in name as a folder name, as VST 3 hosts make it of the plug-in's names: the
// characters that no file system takes become "_".
std::string folderName(std::string name) {
    for (char& c : name) {
        if (std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos) {
            c = '_';
        }
    }
    return name;
}

// The folder, made where it is missing; empty when it cannot be made.
std::string vst3PresetFolder(const std::string& below, const Vst3Identity& identity) {
    const std::filesystem::path folder =
        std::filesystem::path(below) / folderName(identity.vendor) / folderName(identity.name);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "%s: %s: cannot be made: %s\n", kProgramName, folder.c_str(),
                     error.message().c_str());
        return {};
    }
    return folder.string();
}

// The trigger's presets: each a note for every hit, every parameter of its table.
bool writeTriggerPresets(const vst::AEffect& effect, const std::string& folder) {
    const TriggerDevice device;
    const ParameterTableView table = device.table();
    if (effect.numParams != table.size()) {
        std::fprintf(stderr, "%s: the trigger's library has %d parameters, its table %d\n",
                     kProgramName, effect.numParams, table.size());
        return false;
    }
    // The rows map no rate of their own; any sample rate gives the same values.
    constexpr double kSampleRate = 44100.0;
    std::vector<vst::ProgramFile> bank;
    bool written = true;
    for (const TriggerPreset& preset : kTriggerPresets) {
        const std::string name(preset.name);
        const auto values = presetHostValues(preset.settings, kSampleRate);
        bank.push_back({effect.uniqueID, effect.version, name, {values.begin(), values.end()}});
        std::string text = "# note " + std::to_string(preset.settings.note) + " on channel " +
                           std::to_string(preset.settings.channel + 1) + " for every hit (" + name +
                           ")\n";
        text += "# From the trigger's presets: every parameter as the plug-in's own number 0..1,\n"
                "# as its .fxp holds them.\n";
        for (int32_t index = 0; index < table.size(); ++index) {
            char value[32];
            std::snprintf(value, sizeof value, "%.9g", static_cast<double>(values[index]));
            text += std::string("--raw ") + table[index].name + "=" + value + "\n";
        }
        written = written &&
                  writeFile(folder + "/" + name + ".fxp", vst::programFileBytes(bank.back())) &&
                  writeFile(folder + "/" + name + ".preset", text);
    }
    return written && writeFile(folder + "/vorbel-trigger.fxb",
                                vst::bankFileBytes(effect.uniqueID, effect.version, bank));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s PLUG-IN-LIBRARY FOLDER (VST3-FOLDER | --trigger)\n",
                     kProgramName);
        return 2;
    }
    const bool trigger = std::string(argv[3]) == "--trigger";
    std::string error;
    const auto library = vorbel::PluginLibrary::open(argv[1], error);
    vorbel::PluginHost host;
    vst::AEffect* effect = library ? host.open(library->entry()) : nullptr;
    if (effect == nullptr) {
        std::fprintf(stderr, "%s: %s: %s\n", kProgramName, argv[1],
                     error.empty() ? "gives no effect" : error.c_str());
        return 1;
    }
    if (trigger) {
        const bool written = writeTriggerPresets(*effect, argv[2]);
        host.close();
        return written ? 0 : 1;
    }
    if (effect->numParams != kParameterCount) {
        std::fprintf(stderr, "%s: %s has %d parameters, the preset table's plug-in %d\n",
                     kProgramName, argv[1], effect->numParams, kParameterCount);
        return 1;
    }
    const std::string folder = argv[2];
    const Vst3Device& vst3 = vst3Device();
    const std::string vst3Folder = vst3PresetFolder(argv[3], vst3.identity);
    if (vst3Folder.empty()) {
        return 1;
    }
    std::vector<vst::ProgramFile> bank;
    bool written = true;
    for (const Preset& preset : presetTable()) {
        const PresetValues values = presetHostValues(preset);
        if (!values.unknownSymbol.empty()) {
            std::fprintf(stderr, "%s: preset %s: no parameter has the symbol %s\n", kProgramName,
                         preset.name, values.unknownSymbol.c_str());
            return 1;
        }
        bank.push_back({effect->uniqueID,
                        effect->version,
                        preset.name,
                        {values.values.begin(), values.values.end()}});
        written =
            written &&
            writeFile(folder + "/" + preset.name + ".fxp", vst::programFileBytes(bank.back())) &&
            writeFile(folder + "/" + preset.name + ".preset",
                      renderPreset(preset.summary, values.values));
        const std::vector<uint8_t> state =
            vst3_binding::presetComponentState(vst3, values.values, preset.name);
        const std::vector<uint8_t> vst3Preset =
            vst3_preset::presetFileBytes(vst3.identity.classId, state);
        written = written && writeFile(vst3Folder + "/" + preset.name + ".vstpreset",
                                       std::string(vst3Preset.begin(), vst3Preset.end()));
        if (preset.oldName != nullptr) {
            written = written && writeFile(folder + "/" + preset.oldName + ".preset",
                                           renderPreset(preset.oldNameSummary, values.values));
        }
    }
    written = written && writeFile(folder + "/" + kBankName,
                                   vst::bankFileBytes(effect->uniqueID, effect->version, bank));
    host.close();
    return written ? 0 : 1;
}
