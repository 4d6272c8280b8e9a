// What the LV2 binding needs of a device beyond its table and engine: its URI, the rows that have
// a control port, the row that is reported on the output port, how to make and end an instance,
// and what its bundle's Turtle files say. The binding knows no device; each bundle defines
// lv2Device() for the device it carries.
#pragma once

#include "core/device.h"

#include <cstdint>
#include <string>
#include <vector>

struct Lv2Preset {
    std::string uri;
    std::string label;
    // The host value 0..1 of every row that has a control port, by index.
    std::vector<float> values;
};

struct Lv2Device {
    // Names the plug-in in every host's saved sessions and presets, so it never changes.
    const char* uri;
    // The name hosts list, a sentence on what it does, and its LV2 class beside lv2:Plugin.
    const char* name;
    const char* comment;
    const char* pluginClass;
    // Rows 0 to controlCount - 1 have a control input each, in the table's order and in its
    // plain units; rows past them have none.
    int32_t controlCount;
    // The row whose value the output control reports after every block, or -1 for none.
    int32_t outputIndex;
    // A new device, ended by destroy, outside the audio thread; create throws std::bad_alloc when
    // there is no memory for one.
    Device* (*create)();
    void (*destroy)(Device* device);
    // The presets the bundle describes, at build time.
    std::vector<Lv2Preset> (*presets)();
};

// The device of this bundle.
const Lv2Device& lv2Device();

// The port indices: audio in, MIDI in, MIDI out, one control per row with a control, and the
// output control where the device has one.
namespace lv2_layout {
inline constexpr uint32_t kAudioInput = 0;
inline constexpr uint32_t kMidiInput = 1;
inline constexpr uint32_t kMidiOutput = 2;
inline constexpr uint32_t kFirstControl = 3;
constexpr uint32_t controlPort(int32_t row) noexcept {
    return kFirstControl + static_cast<uint32_t>(row);
}
constexpr uint32_t outputPort(const Lv2Device& device) noexcept {
    return controlPort(device.controlCount);
}
} // namespace lv2_layout
