// The command line's settings applied to a plug-in instance, and the words that describe them.
#pragma once

#include "render/options.h"
#include "render/plugin_session.h"

#include <string>
#include <vector>

namespace vorbel::render {

// Selects --program, then applies every --set in order; answers the indices set. Throws
// UsageError for programs and parameters the plug-in lacks and for values it does not show.
std::vector<int> applySettings(PluginSession& session, const RenderOptions& options);

// "status msg = note", "envelope attack = 10.00 ms": what the plug-in now shows for each.
std::vector<std::string> settingTexts(const PluginSession& session,
                                      const std::vector<int>& indices);

// `0 "program 0"`.
std::string programText(const PluginSession& session);

} // namespace vorbel::render
