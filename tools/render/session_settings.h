// The command line's settings applied to a plug-in instance, and the words that describe them.
#pragma once

#include "render/options.h"
#include "render/plugin_session.h"

#include <cstdio>
#include <string>
#include <vector>

namespace vorbel::render {

// Selects --program, then applies every --set and --raw in order; answers the indices set.
// A setting set to a text other than the one asked gets a line on warnings (when not null). Throws
// UsageError for programs and parameters the plug-in lacks and for values it shows nothing near.
std::vector<int> applySettings(PluginSession& session, const RenderOptions& options,
                               std::FILE* warnings);

// "status msg = note", "envelope attack = 10.00 ms": what the plug-in now shows for each.
std::vector<std::string> settingTexts(const PluginSession& session,
                                      const std::vector<int>& indices);

// `0 "program 0"`.
std::string programText(const PluginSession& session);

} // namespace vorbel::render
