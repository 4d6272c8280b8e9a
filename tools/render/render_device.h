// The devices vorbel-render converts with (--device): each one's plug-in library, its parameter
// table, which the settings are read from, and the folder of its presets.
#pragma once

#include "parameters/parameter_description.h"

#include <string>
#include <string_view>

namespace vorbel::render {

struct RenderDevice {
    // As --device names it.
    const char* name;
    // The plug-in's own name, for messages.
    const char* title;
    // The library looked for next to the tool when no --plugin names one.
    const char* pluginFileName;
    // The folder of its presets in share/vorbel.
    const char* presetFolder;
    ParameterTableView (*table)();
};

inline constexpr const char* kDefaultDevice = "converter";

// Throws UsageError naming the devices when `name` is none of them.
const RenderDevice& renderDevice(std::string_view name);

// "converter" and "trigger", as --help lists them.
std::string deviceNames();

} // namespace vorbel::render
