// Presets: named starting points in files of NAME=VALUE lines, the same settings that --set
// takes. Those that come with the tool live in share/vorbel/presets beside the folder of the
// program, installed or in the build folder alike.
#pragma once

#include "render/parameter_settings.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorbel::render {

inline constexpr const char* kPresetExtension = ".preset";

struct PresetInfo {
    std::string name;
    // The file's first comment line.
    std::string description;
    std::filesystem::path file;
};

std::filesystem::path presetFolderFor(const std::filesystem::path& executable);

// The presets in the folder by name; none when it does not exist.
std::vector<PresetInfo> findPresets(const std::filesystem::path& folder);

// Lines of NAME=VALUE (as --set takes them, which may also be written in front) or --raw
// NAME=VALUE, blank lines and comment lines starting with "#". Each setting's origin names the
// source and the line. Throws UsageError naming the line when one is malformed.
std::vector<ParameterSetting> parsePreset(std::string_view text, const std::string& source);

struct PresetSettings {
    std::vector<ParameterSetting> settings;
    // Of a VST 2.x program file: the effect it was written for.
    std::optional<int32_t> effectId;
};

// A VST 2.x program file (.fxp) of parameter values: each value as a raw setting of its index,
// but the last output value, which no host sets. Throws UsageError naming the file when the
// bytes are no such program.
PresetSettings parseProgramFile(std::string_view bytes, const std::string& file);

// A file when nameOrFile names one (a program file when it starts as one), else the preset of
// that name in the folder. Throws UsageError listing the presets there when it is neither,
// RenderError when the file cannot be read.
PresetSettings readPreset(const std::string& nameOrFile, const std::filesystem::path& folder);

} // namespace vorbel::render
