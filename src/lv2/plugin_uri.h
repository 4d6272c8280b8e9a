// The plug-in's URI. It names the plug-in in every host's saved sessions and presets, so it never
// changes. The .invalid domain is reserved never to resolve or be registered, which keeps the
// name the project's alone without claiming a web address it does not have.
#pragma once

inline constexpr const char* kPluginUri = "https://vorbel.invalid/lv2/vorbel";
inline constexpr const char* kPresetUriPrefix = "https://vorbel.invalid/lv2/vorbel/program-";
// The presets of the preset table, by their names: as lasting as the plug-in's URI.
inline constexpr const char* kNamedPresetUriPrefix = "https://vorbel.invalid/lv2/vorbel/preset-";
