// The bundle's Turtle files, written from the parameter table and the port layout so that the
// description can never disagree with the code.
#pragma once

#include <string>

namespace lv2_turtle {

// The 16 programs of the VST build, as presets with the same names.
inline constexpr int kPresetCount = 16;

// manifest.ttl: the plug-in, its binary (a file name inside the bundle) and its presets.
std::string manifest(const std::string& binary);
// vorbel.ttl: the plug-in and its ports.
std::string plugin();
// presets.ttl: each preset's control values.
std::string presets();

} // namespace lv2_turtle
