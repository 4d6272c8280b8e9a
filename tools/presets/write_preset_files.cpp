// Writes the presets of the preset table as the files that hosts without LV2 take: a VST 2.x
// program file (.fxp) of each, a bank (vorbel.fxb) of all of them, and vorbel-render's preset
// file of each and of each old name. The plug-in's identifier and version come from the built
// library itself, as a host would see them. Run at build time.
//
// Usage: vorbel-preset-files PLUG-IN-LIBRARY FOLDER
#include "converter/converter.h"
#include "converter/preset_table.h"
#include "loader/plugin_host.h"
#include "vst/program_file.h"

#include <cstdio>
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

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PLUG-IN-LIBRARY FOLDER\n", kProgramName);
        return 2;
    }
    std::string error;
    const auto library = vorbel::PluginLibrary::open(argv[1], error);
    vorbel::PluginHost host;
    vst::AEffect* effect = library ? host.open(library->entry()) : nullptr;
    if (effect == nullptr) {
        std::fprintf(stderr, "%s: %s: %s\n", kProgramName, argv[1],
                     error.empty() ? "gives no effect" : error.c_str());
        return 1;
    }
    if (effect->numParams != kParameterCount) {
        std::fprintf(stderr, "%s: %s has %d parameters, the preset table's plug-in %d\n",
                     kProgramName, argv[1], effect->numParams, kParameterCount);
        return 1;
    }
    const std::string folder = argv[2];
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
