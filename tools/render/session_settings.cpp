#include "render/session_settings.h"

#include "render/parameter_settings.h"
#include "render/render_error.h"

namespace vorbel::render {

std::vector<int> applySettings(PluginSession& session, const RenderOptions& options) {
    if (options.program) {
        const int last = session.programCount() - 1;
        if (*options.program > last) {
            throw UsageError("--program " + std::to_string(*options.program) +
                             ": the plug-in has programs 0 to " + std::to_string(last));
        }
        session.selectProgram(*options.program);
    }
    std::vector<int> indices;
    for (const ParameterSetting& setting : options.settings) {
        try {
            const int index = findParameter(session, setting.name);
            // Finding the value tries many; what the plug-in sends meanwhile is no part of a
            // setting.
            const uint64_t sentBefore = session.messagesBeforeAudio();
            const float value = resolveValue(session, index, setting.value);
            session.forgetMessagesBeforeAudioSince(sentBefore);
            session.setParameterValue(index, value);
            indices.push_back(index);
        } catch (const UsageError& error) {
            if (setting.origin.empty()) {
                throw;
            }
            throw UsageError(setting.origin + ": " + error.what());
        }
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
