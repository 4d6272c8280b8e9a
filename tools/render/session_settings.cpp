#include "render/session_settings.h"

#include "render/parameter_settings.h"
#include "render/render_error.h"

#include "loader/quiet_standard_error.h"
#include "vst/program_file.h"

namespace vorbel::render {

namespace {

struct AppliedValue {
    int index;
    float value;
};

// Learning a parameter's texts means trying its values, and a trial leaves traces in the
// plug-in: the bytes of its last message, an opened MIDI port, all-notes-off sent, a restarted
// oscillator. The trials run on a fresh instance, set up like the one that renders so far, and
// the instance that renders gets only the settings, as from a host.
// What the trial instance reports of the MIDI ports that its trials switch on says nothing about
// the run.
ResolvedSetting resolveOnTrialInstance(const PluginSession& session, const RenderOptions& options,
                                       const std::vector<AppliedValue>& applied,
                                       const ParameterSetting& setting) {
    const QuietStandardError quiet;
    PluginSession trial(session.libraryPath());
    trial.setSampleRate(session.sampleRate());
    trial.setBlockSize(options.blockSize);
    if (options.program) {
        trial.selectProgram(*options.program);
    }
    for (const AppliedValue& earlier : applied) {
        trial.setParameterValue(earlier.index, earlier.value);
    }
    return resolveSetting(trial, setting);
}

} // namespace

std::vector<int> applySettings(PluginSession& session, const RenderOptions& options,
                               std::FILE* warnings) {
    if (options.presetEffectId && *options.presetEffectId != session.effectId()) {
        throw UsageError("--preset " + options.preset + ": a program of the plug-in " +
                         vst::effectIdText(*options.presetEffectId) + ", not of this one (" +
                         vst::effectIdText(session.effectId()) + ")");
    }
    if (options.program) {
        const int last = session.programCount() - 1;
        if (*options.program < 0 || *options.program > last) {
            throw UsageError("--program " + std::to_string(*options.program) +
                             ": the plug-in has programs 0 to " + std::to_string(last));
        }
        session.selectProgram(*options.program);
    }
    std::vector<AppliedValue> applied;
    std::vector<int> indices;
    for (const ParameterSetting& setting : options.settings) {
        // A raw value needs no trials: only the names are read.
        const ResolvedSetting resolved =
            setting.raw ? resolveSetting(session, setting)
                        : resolveOnTrialInstance(session, options, applied, setting);
        session.setParameterValue(resolved.index, resolved.value);
        if (!resolved.warning.empty() && warnings != nullptr) {
            std::fprintf(warnings, "vorbel-render: %s\n", resolved.warning.c_str());
        }
        applied.push_back({resolved.index, resolved.value});
        indices.push_back(resolved.index);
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
