// The LV2 ports: the audio and MIDI ports, then one control input per parameter of the
// converter's table from bypass to lfo phase, in the table's order and in its plain units, and
// the last emitted value at the end. The Turtle description and the running plug-in both read
// this, over the one table.
#pragma once

#include "converter/parameter.h"

#include <cstdint>

namespace lv2_ports {

inline constexpr Parameter kLastControlParameter = Parameter::lfoPhase;
inline constexpr int32_t kControlCount = indexOf(kLastControlParameter) + 1;

// Hosts that number the controls (Ardour among them) then number the parameters as the VST build
// does. The MIDI device parameters have no port: an LV2 host routes MIDI.
enum class Port : uint32_t {
    audioInput,
    midiInput,
    midiOutput,
    firstParameter,
    output = firstParameter + kControlCount,
};

inline constexpr uint32_t kPortCount = static_cast<uint32_t>(Port::output) + 1;

constexpr uint32_t portOf(Port port) noexcept {
    return static_cast<uint32_t>(port);
}
constexpr uint32_t portOf(Parameter parameter) noexcept {
    return portOf(Port::firstParameter) + static_cast<uint32_t>(indexOf(parameter));
}
constexpr bool hasControl(Parameter parameter) noexcept {
    return indexOf(parameter) <= indexOf(kLastControlParameter);
}

} // namespace lv2_ports
