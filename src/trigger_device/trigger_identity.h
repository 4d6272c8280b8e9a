// Who the trigger is to hosts. The identifier and the URI name the device in every host's saved
// sessions and presets, so they never change.
#pragma once

#include <cstdint>

inline constexpr const char* kTriggerName = "vorbel trigger";
// The converter's vendor.
inline constexpr const char* kTriggerVendor = "Pemsik";
// The codes of "VRBT" with the first character in the lowest byte, as the converter's "VRBL".
inline constexpr int32_t kTriggerUniqueId = 'V' | ('R' << 8) | ('B' << 16) | ('T' << 24);
// The VST 3 class identifier, as the four 32-bit words of Steinberg's INLINE_UID, and the four
// characters that open the trigger's saved state.
inline constexpr uint32_t kTriggerVst3ClassId[4] = {0x76726274, 0x5452a7c1, 0x9e0d4b26, 0x26d17a3f};
inline constexpr char kTriggerStateTag[4] = {'V', 'R', 'B', 'T'};
inline constexpr const char* kTriggerPluginUri = "https://vorbel.invalid/lv2/vorbel-trigger";
inline constexpr const char* kTriggerPresetUriPrefix =
    "https://vorbel.invalid/lv2/vorbel-trigger/preset-";
