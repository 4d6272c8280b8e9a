/*
 * Brings a plug-in session to the state the command line asks for and puts that state into words.
 * applySettings refuses a preset of another effect id, selects the program, and only then writes
 * single parameters, so that a setting wins over the program's own value. The indices it returns
 * go to settingTexts, which reads names and values back from the session.
 */
#include "render/session_settings.h"

#include "converter/converter.h"
#include "render/parameter_settings.h"
#include "render/render_error.h"
#include "vst/program_file.h"

namespace vorbel::render {

namespace {

// The settings are read from vorbel's own table, so they are only meant for a library that has
// that table.
void checkIsVorbel(const PluginSession& session) {
    // The count is compared first, so the loop asks only for indices that both the session and the
    // table have.
    bool same = session.parameterCount() == kParameterCount;
    for (int i = 0; same && i < kParameterCount; ++i) {
        same = session.parameterName(i) == kConverterTable[static_cast<size_t>(i)].description.name;
    }
    if (!same) {
        throw UsageError("--set and --raw take vorbel's parameters, and " + session.libraryPath() +
                         " has others");
    }
}

} // namespace

std::vector<int> applySettings(PluginSession& session, const RenderOptions& options) {
    if (options.presetEffectId && *options.presetEffectId != session.effectId()) {
        throw UsageError("--preset " + options.preset + ": a program of the plug-in " +
                         vst::effectIdText(*options.presetEffectId) + ", not of this one (" +
                         vst::effectIdText(session.effectId()) + ")");
    }
    if (options.program) {
        // A plug-in without programs gives -1 here, so that each number is refused.
        const int last = session.programCount() - 1;
        if (*options.program < 0 || *options.program > last) {
            throw UsageError("--program " + std::to_string(*options.program) +
                             ": the plug-in has programs 0 to " + std::to_string(last));
        }
        session.selectProgram(*options.program);
    }
    // All settings are resolved before the first is written: one that throws leaves every
    // parameter untouched, though the program is already selected.
    std::vector<ResolvedSetting> resolved;
    for (const ParameterSetting& setting : options.settings) {
        resolved.push_back(resolveSetting(setting, session.sampleRate()));
    }
    if (!resolved.empty()) {
        checkIsVorbel(session);
    }
    // A parameter given twice is written twice, the later value staying, and its index is listed
    // twice.
    std::vector<int> indices;
    for (const ResolvedSetting& setting : resolved) {
        session.setParameterValue(setting.index, setting.value);
        indices.push_back(setting.index);
    }
    return indices;
}

std::vector<std::string> settingTexts(const PluginSession& session,
                                      const std::vector<int>& indices) {
    std::vector<std::string> texts;
    for (int index : indices) {
        // Labels come with blanks around them (" ms "), made for a host's table.
        const std::string label = trimmed(session.parameterLabel(index));
        texts.push_back(session.parameterName(index) + " = " + session.parameterDisplay(index) +
                        (label.empty() ? "" : " " + label));
    }
    return texts;
}

std::string programText(const PluginSession& session) {
    return std::to_string(session.currentProgram()) + " \"" + session.programName() + "\"";
}

} // namespace vorbel::render
