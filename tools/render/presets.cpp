/*
 * Finds presets and reads them into lists of settings, without checking names or values against a
 * parameter table. readPreset is the way in: it tries its argument as a file path first and as a
 * preset name in the folder second. The content then goes through parsePreset for text or
 * parseProgramFile for a program file, and both give the same kind of settings, each with an
 * origin for later messages.
 */
#include "render/presets.h"

#include "parameters/written_value.h"

#include "render/parameter_settings.h"
#include "render/render_error.h"
#include "vst/program_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

namespace vorbel::render {

namespace {

// The blank is part of the prefix, so "--raw" followed by a tab is not recognised as one.
constexpr std::string_view kRawPrefix = "--raw ";
// How every VST 2.x program and bank file begins.
constexpr std::string_view kProgramFileStart = "CcnK";
constexpr std::string_view kSetPrefix = "--set ";

// A preset is a few lines; anything much bigger is not one.
constexpr std::uintmax_t kLargestPresetFile = 64 * 1024;

std::string fileText(const std::filesystem::path& file) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    // A size that cannot be found out is no error yet; opening or reading the file below then
    // reports the reason.
    if (!error && size > kLargestPresetFile) {
        throw RenderError(file.string() + ": is no preset (larger than " +
                          std::to_string(kLargestPresetFile / 1024) + " KB)");
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Tests the input stream and not text: copying an empty file marks only text as failed, and an
    // empty file is a valid, empty preset.
    if (!in) {
        throw RenderError(file.string() + ": cannot be read (" + std::strerror(errno) + ")");
    }
    return text.str();
}

// Takes the first line that starts with "#", even if settings come before it; a bare "#" gives an
// empty description.
std::string firstComment(std::string_view text) {
    while (!text.empty()) {
        const size_t end = std::min(text.find('\n'), text.size());
        const std::string line = trimmed(text.substr(0, end));
        if (line.starts_with('#')) {
            return trimmed(std::string_view(line).substr(1));
        }
        // The last line may lack a newline, and removing more than is left would be undefined,
        // hence the limit.
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return {};
}

} // namespace

// Goes up two levels, from the file to its folder and from there to the prefix: /opt/x/bin/tool
// gives /opt/x/share/vorbel/presets.
std::filesystem::path presetFolderFor(const std::filesystem::path& executable) {
    return executable.parent_path().parent_path() / "share" / "vorbel" / "presets";
}

std::vector<PresetInfo> findPresets(const std::filesystem::path& folder) {
    std::vector<PresetInfo> presets;
    std::error_code error;
    // With the error code a missing folder gives an empty range instead of an exception. Each
    // preset found is read for its description, so one that is too large or unreadable throws
    // RenderError from here.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() == kPresetExtension && entry.is_regular_file(error)) {
            presets.push_back(
                {entry.path().stem().string(), firstComment(fileText(entry.path())), entry.path()});
        }
    }
    // Directory order is unspecified; sorting keeps listings and messages the same from run to
    // run.
    std::sort(presets.begin(), presets.end(),
              [](const PresetInfo& a, const PresetInfo& b) { return a.name < b.name; });
    return presets;
}

std::vector<ParameterSetting> parsePreset(std::string_view text, const std::string& source) {
    std::vector<ParameterSetting> settings;
    int number = 0;
    while (!text.empty()) {
        const size_t end = std::min(text.find('\n'), text.size());
        const std::string line = trimmed(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
        // Counted before blank and comment lines are skipped, so the number in a message is the
        // line's place in the file, starting at 1.
        ++number;
        if (line.empty() || line.starts_with('#')) {
            continue;
        }
        // The spellings of the command line, with --set understood.
        const bool raw = line.starts_with(kRawPrefix);
        // A view into line, which is enough because parseSetting copies what it keeps.
        const std::string_view spelled =
            std::string_view(line).substr(raw                            ? kRawPrefix.size()
                                          : line.starts_with(kSetPrefix) ? kSetPrefix.size()
                                                                         : 0);
        ParameterSetting setting =
            parseSetting(spelled, raw, source + ", line " + std::to_string(number));
        // Allows blanks around the "=", which parseSetting leaves in: "--raw shift = 0.5" becomes
        // the raw setting "shift" with "0.5".
        setting.name = trimmed(setting.name);
        setting.value = trimmed(setting.value);
        settings.push_back(std::move(setting));
    }
    return settings;
}

PresetSettings parseProgramFile(std::string_view bytes, const std::string& file) {
    const vst::ReadProgramFile read = vst::readProgramFile(bytes);
    if (!read.error.empty()) {
        throw UsageError("--preset " + file + ": " + read.error);
    }
    PresetSettings preset{{}, read.program.effectId};
    const std::string origin = "preset " + file;
    const auto& values = read.program.values;
    // The last value is the output, which the effect writes and a host only reads.
    for (size_t index = 0; index + 1 < values.size(); ++index) {
        char exact[32];
        // Nine significant digits bring any float back exactly when the text is read again; 0.1f
        // is written as 0.100000001. The range 0 to 1 is not checked until the setting is
        // resolved.
        std::snprintf(exact, sizeof exact, "%.9g", static_cast<double>(values[index]));
        preset.settings.push_back({std::to_string(index), exact, true, origin});
    }
    return preset;
}

PresetSettings readPreset(const std::string& nameOrFile, const std::filesystem::path& folder) {
    std::error_code error;
    // The error code keeps a path that does not exist from throwing. A file in the current folder
    // wins over a preset of the same name.
    const std::filesystem::file_status status = std::filesystem::status(nameOrFile, error);
    if (std::filesystem::is_regular_file(status)) {
        const std::string text = fileText(nameOrFile);
        // The content decides, not the extension. Only a program file brings an effect identifier;
        // text presets leave it empty.
        if (text.starts_with(kProgramFileStart)) {
            return parseProgramFile(text, nameOrFile);
        }
        return {parsePreset(text, "preset " + nameOrFile), std::nullopt};
    }
    // Something of that name is there, so it is no preset's name that was meant.
    if (std::filesystem::is_directory(status)) {
        throw UsageError("--preset " + nameOrFile + ": is a folder, not a preset file");
    }
    if (std::filesystem::exists(status)) {
        throw UsageError("--preset " + nameOrFile + ": is not a regular file, so no preset file");
    }
    const std::vector<PresetInfo> presets = findPresets(folder);
    for (const PresetInfo& preset : presets) {
        // The match is exact, including case; near misses only feed the suggestion below.
        if (preset.name == nameOrFile) {
            return {parsePreset(fileText(preset.file), "preset " + preset.name), std::nullopt};
        }
    }
    std::vector<std::string> names;
    std::vector<std::string_view> candidates;
    for (const PresetInfo& preset : presets) {
        names.push_back(preset.name);
        // The view points into presets, which no longer changes; one into names could dangle when
        // that vector grows.
        candidates.push_back(preset.name);
    }
    throw UsageError("--preset " + nameOrFile + ": no such file, and no preset of that name in " +
                     folder.string() + "; the presets are " +
                     (names.empty() ? std::string("none") : quotedList(names)) +
                     didYouMean(nameOrFile, candidates));
}

} // namespace vorbel::render
