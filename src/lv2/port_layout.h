// The LV2 ports: what each one is, in which units its control shows a parameter and how a value
// in those units becomes the parameter's 0..1 value. The Turtle description and the running
// plug-in both read this, over the one parameter table.
#pragma once

#include "parameters/parameter.h"

#include <array>
#include <cstdint>

namespace lv2_ports {

inline constexpr Parameter kLastControlParameter = Parameter::lfoPhase;
inline constexpr int32_t kControlCount = indexOf(kLastControlParameter) + 1;

// The audio and MIDI ports first, then one control input per parameter from bypass to lfo phase
// in the order of the parameter table, and the last emitted value at the end: hosts that number
// the controls (Ardour among them) then number the parameters as the VST build does. The MIDI
// device parameters have no port: an LV2 host routes MIDI.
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

// How the value v in 0..1 shows in the control's units u.
enum class Scale : uint8_t {
    // u = lower + v × (upper - lower); in whole steps for a parameter with steps.
    linear,
    // Messages per second, 1 / ((1 - v^(1/128)) × 128): from one in 128 seconds up; the upper
    // bound stands for a message on every sample.
    messageRate,
    // u = Round(v² × upper), a MIDI note.
    squared,
    // Hertz, v^6 × sr / 2; the bounds are multiples of the sample rate.
    fractionOfSampleRate,
};

struct ControlScale {
    Parameter parameter;
    Scale scale;
    double lower;
    double upper;
    // The LV2 unit's local name in the units vocabulary, or null.
    const char* unit;
    bool logarithmic;
};

extern const std::array<ControlScale, kControlCount> kControlScales;

inline const ControlScale& controlScaleOf(Parameter parameter) {
    return kControlScales[static_cast<uint32_t>(indexOf(parameter))];
}

// True for a control in whole numbers.
bool isInteger(const ControlScale& control);
bool isToggle(const ControlScale& control);

// The control's value for the parameter value v (the Turtle defaults).
double controlValue(const ControlScale& control, float value);
// The parameter value for the control's value u, which is first held to the bounds (a value that
// is not a number counts as the lower bound); sampleRate serves the fraction of the sample rate.
float parameterValue(const ControlScale& control, float controlValue, double sampleRate);

// The port's symbol: the parameter's name with "_" for a blank and "_sharp" for "#".
using Symbol = std::array<char, 32>;
Symbol symbolOf(Parameter parameter);

} // namespace lv2_ports
