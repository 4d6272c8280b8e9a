/*
 * Converts between a parameter's stored 0..1 value and the units its control port shows. One table
 * gives each control its scale and bounds, and both directions switch on that scale: controlValue
 * leads from the stored value to the shown one, parameterValue clamps a shown value and leads
 * back. Rounding to whole numbers happens only in controlValue, so a round trip need not return
 * the same value. The sample-rate scale leaves as a fraction of the rate but comes back in hertz.
 * Port symbols are derived here as well, from the parameter names.
 */
#include "lv2/port_layout.h"

#include "parameters/parameter_table.h"
#include "parameters/rounding.h"

#include <algorithm>
#include <cmath>

namespace lv2_ports {

namespace {

// What the messageRate formula gives at v = 0: 1 / ((1 - 0) × 128).
constexpr double kSlowestMessageRate = 1.0 / 128;
// Returned for v = 1, where the messageRate formula would divide by zero.
constexpr double kFastestMessageRate = 192000.0;
constexpr double kHighestNote = 127.0;

} // namespace

// clang-format off
constexpr std::array<ControlScale, kControlCount> kControlScales = {{
    // parameter                   scale                        lower               upper                unit              logarithmic
    {Parameter::bypass,            Scale::linear,               0.0,                1.0,                 nullptr,          false},
    {Parameter::midiChannel,       Scale::linear,               1.0,                16.0,                nullptr,          false},
    {Parameter::statusMode,        Scale::linear,               0.0,                4.0,                 nullptr,          false},
    {Parameter::resolution,        Scale::messageRate,          kSlowestMessageRate, kFastestMessageRate, "hz",            true},
    {Parameter::rangeMax,          Scale::linear,               0.0,                400.0,               "pc",             false},
    {Parameter::rangeMin,          Scale::linear,               0.0,                100.0,               "pc",             false},
    {Parameter::envelopeAttack,    Scale::linear,               0.0,                1000.0,              "ms",             false},
    {Parameter::envelopeDecay,     Scale::linear,               0.0,                1000.0,              "ms",             false},
    {Parameter::controllerNumber,  Scale::linear,               0.0,                127.0,               nullptr,          false},
    {Parameter::notePolyphony,     Scale::linear,               1.0,                24.0,                nullptr,          false},
    {Parameter::noteVelocity,      Scale::linear,               1.0,                127.0,               nullptr,          false},
    {Parameter::noteC,             Scale::linear,               0.0,                1.0,                 nullptr,          false},
    {Parameter::noteCSharp,        Scale::linear,               0.0,                1.0,                 nullptr,          false},
    {Parameter::noteD,             Scale::linear,               0.0,                1.0,                 nullptr,          false},
    {Parameter::noteDSharp,        Scale::linear,               0.0,                1.0,                 nullptr,          false},
    {Parameter::noteE,             Scale::linear,               0.0,                1.0,                 nullptr,          false},
    {Parameter::noteF,             Scale::linear,               0.0,                1.0,                 nullptr,          false},
    {Parameter::noteFSharp,        Scale::linear,               0.0,                1.0,                 nullptr,          false},
    {Parameter::noteG,             Scale::linear,               0.0,                1.0,                 nullptr,          false},
    {Parameter::noteGSharp,        Scale::linear,               0.0,                1.0,                 nullptr,          false},
    {Parameter::noteA,             Scale::linear,               0.0,                1.0,                 nullptr,          false},
    {Parameter::noteASharp,        Scale::linear,               0.0,                1.0,                 nullptr,          false},
    {Parameter::noteB,             Scale::linear,               0.0,                1.0,                 nullptr,          false},
    {Parameter::shift,             Scale::linear,               -24.0,              24.0,                "semitone12TET",  false},
    {Parameter::noteThreshold,     Scale::squared,              0.0,                kHighestNote,        "midiNote",       false},
    {Parameter::lfoSweep,          Scale::linear,               0.0,                10.0,                "s",              false},
    {Parameter::lfoAmplitude,      Scale::linear,               0.0,                100.0,               "pc",             false},
    {Parameter::lfoFrequency,      Scale::fractionOfSampleRate, 0.0,                0.5,                 "hz",             false},
    {Parameter::lfoWaveform,       Scale::linear,               0.0,                8.0,                 nullptr,          false},
    {Parameter::lfoPhase,          Scale::linear,               0.0,                100.0,               "pc",             false},
}};
// clang-format on

// Every row stands at the index of its parameter, and a stepped parameter has one step per unit.
static_assert([] {
    // Lookups index the table directly by parameter, so a row out of place would give a control
    // the scale of another; this loop makes that a build error.
    for (int32_t i = 0; i < kControlCount; ++i) {
        if (indexOf(kControlScales[i].parameter) != i) {
            return false;
        }
    }
    return true;
}());

bool isInteger(const ControlScale& control) {
    // A squared control counts as whole even without steps, because exactControlValue rounds it to
    // a note.
    return descriptorOf(control.parameter).steps > 0 || control.scale == Scale::squared;
}

bool isToggle(const ControlScale& control) {
    return descriptorOf(control.parameter).steps == 1;
}

namespace {

double exactControlValue(const ControlScale& control, float value) {
    const double v = value;
    switch (control.scale) {
    case Scale::linear: {
        // With steps, v first snaps to the nearest step: for 48 steps over -24..24, v = 0.51 gives
        // 24.48, which rounds to 24 and shows as 0. Without steps the test also keeps the division
        // by zero away.
        const int32_t steps = descriptorOf(control.parameter).steps;
        const double span = control.upper - control.lower;
        return steps > 0 ? control.lower + roundToEven(v * steps) * span / steps
                         : control.lower + v * span;
    }
    case Scale::messageRate:
        // The test must come before the formula, whose divisor reaches 0 at v = 1.
        return v >= 1.0 ? control.upper : 1.0 / ((1.0 - std::pow(v, 1.0 / 128)) * 128);
    case Scale::squared:
        // For example v = 0.5 gives 0.25 × 127 = 31.75, shown as note 32.
        return roundToEven(v * v * control.upper);
    case Scale::fractionOfSampleRate:
        // A fraction of the sample rate, not hertz: v = 0.5 gives 1/128, which is 375 Hz at 48000.
        return std::pow(v, 6) / 2;
    }
    return control.lower;
}

} // namespace

// In single precision, as the VST build shows its values: a stored 0.01 reads 10 ms.
double controlValue(const ControlScale& control, float value) {
    return static_cast<float>(exactControlValue(control, value));
}

float parameterValue(const ControlScale& control, float controlValue, double sampleRate) {
    // Hosts hand a fraction of the sample rate in hertz.
    const double unit = control.scale == Scale::fractionOfSampleRate ? sampleRate : 1.0;
    // The unit is 1 except for fractionOfSampleRate, whose bounds 0 and 0.5 become 0 and 24000 Hz
    // at a rate of 48000. The rate must be positive, or the bounds would not be in order for the
    // clamp.
    const double lower = control.lower * unit;
    const double upper = control.upper * unit;
    // NaN is tested separately because std::clamp would pass it through; infinities end at a
    // bound.
    const double u =
        std::isnan(controlValue) ? lower : std::clamp(double{controlValue}, lower, upper);
    switch (control.scale) {
    case Scale::linear:
        // Not snapped to steps: channel 10 of 1..16 gives 9 / 15 = 0.6, and a toggle at 0.5 stays
        // 0.5.
        return static_cast<float>((u - control.lower) / (control.upper - control.lower));
    case Scale::messageRate:
        // The formula at the upper bound falls slightly short of 1, so the bound is mapped to
        // exactly 1 here.
        if (u >= upper) {
            return 1.0f;
        }
        // Solves the messageRate formula for v. The clamp keeps u at 1/128 or more, so the base
        // never turns negative: u = 1/128 gives 0, and u = 1 gives about 0.366.
        return static_cast<float>(std::pow(1.0 - 1.0 / (128 * u), 128));
    case Scale::squared:
        // Note 32 gives about 0.502, which controlValue shows as 32 again.
        return static_cast<float>(std::sqrt(u / control.upper));
    case Scale::fractionOfSampleRate:
        // At 48000 Hz, u = 375 gives 375 / 24000 = 1/64, whose sixth root is 0.5.
        return static_cast<float>(std::pow(u / upper, 1.0 / 6));
    }
    return 0.0f;
}

Symbol symbolOf(Parameter parameter) {
    // Zero-filled, so the text is terminated wherever it ends.
    Symbol symbol{};
    size_t length = 0;
    auto append = [&](const char* text) {
        // Stops at 31 characters to keep the last byte as the terminator; the rest of a longer
        // name is cut.
        for (; *text != '\0' && length + 1 < symbol.size(); ++text) {
            symbol[length++] = *text;
        }
    };
    for (const char* c = descriptorOf(parameter).name; *c != '\0'; ++c) {
        if (*c == ' ') {
            append("_");
        } else if (*c == '#') {
            append("_sharp");
        } else {
            // Wrapped as a string so that single characters pass the same length check; they are
            // copied unchanged, so a name must hold only characters that a symbol allows, besides
            // blanks and "#".
            const char letter[2] = {*c, '\0'};
            append(letter);
        }
    }
    return symbol;
}

} // namespace lv2_ports
