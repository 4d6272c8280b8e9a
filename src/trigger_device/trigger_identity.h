// Who the trigger is to hosts. The identifier and the URI name the device in every host's saved
// sessions and presets, so they never change.
#pragma once

#include <cstdint>

inline constexpr const char* kTriggerName = "vorbel trigger";
// The converter's vendor.
inline constexpr const char* kTriggerVendor = "Pemsik";
// The codes of "VRBT" with the first character in the lowest byte, as the converter's "VRBL".
inline constexpr int32_t kTriggerUniqueId = 'V' | ('R' << 8) | ('B' << 16) | ('T' << 24);
inline constexpr const char* kTriggerPluginUri = "https://vorbel.invalid/lv2/vorbel-trigger";
inline constexpr const char* kTriggerPresetUriPrefix =
    "https://vorbel.invalid/lv2/vorbel-trigger/preset-";
