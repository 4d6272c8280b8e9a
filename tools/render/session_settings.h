// The command line's settings applied to a plug-in instance, and the words that describe them.
#pragma once

#include "render/options.h"
#include "render/plugin_session.h"

#include <string>
#include <vector>

namespace vorbel::render {

// Selects --program, then applies every --set and --raw in order, read from vorbel's table at
// the session's sample rate; answers the indices set. Throws UsageError for programs the plug-in
// lacks, for settings of a plug-in that is not vorbel, and for parameters and values the table
// does not have.
std::vector<int> applySettings(PluginSession& session, const RenderOptions& options);

// "status msg = note", "envelope attack = 10.00 ms": what the plug-in now shows for each.
std::vector<std::string> settingTexts(const PluginSession& session,
                                      const std::vector<int>& indices);

// `0 "program 0"`.
std::string programText(const PluginSession& session);

} // namespace vorbel::render
