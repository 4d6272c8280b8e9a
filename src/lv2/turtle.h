// A bundle's Turtle files, written from its device's parameter table and the port layout so that
// the description can never disagree with the code.
#pragma once

#include "lv2/lv2_device.h"
#include "parameters/parameter_description.h"

#include <string>

namespace lv2_turtle {

// manifest.ttl: the plug-in, its binary and its description (file names inside the bundle) and
// its presets.
std::string manifest(const Lv2Device& device, const std::string& binary,
                     const std::string& description);
// The description: the plug-in and its ports.
std::string plugin(const Lv2Device& device, ParameterTableView table);
// presets.ttl: each preset's control values.
std::string presets(const Lv2Device& device, ParameterTableView table);

} // namespace lv2_turtle
