/*
 * Ties each parameter a host sees to one setter and one getter of the trigger, through a table of
 * rows. A host value comes in through a row's apply function, which turns it into plain units and
 * calls the setter; the read function goes the opposite way, and the show function writes the
 * text. Presets take the same path as a read: presetHostValues converts plain settings with the
 * descriptions in the table. Table, parameter enum and preset values are matched by index alone,
 * so all three must keep one order.
 */
#include "trigger_device/trigger_device.h"

#include "parameters/number_text.h"
#include "parameters/parameter_mapping.h"

#include <cstring>

namespace {

using Row = ParameterRow<TriggerState>;

// A row whose plain value goes to one setter of the trigger and comes back from its getter.
template <typename Plain> using Setter = void (Trigger::*)(Plain) noexcept;
// The noexcept belongs to the pointer's type: a setter or getter declared without it does not fit
// these templates and fails to compile.
template <typename Plain> using Getter = Plain (Trigger::*)() const noexcept;

// The setter is a template argument, so each row gets its own plain function and the table needs
// no captured state. The offset is what the shown value stands above the stored one: channel 10 on
// the host's side reaches setChannel as 10 - 1 = 9.
template <typename Plain, Setter<Plain> set, int offset = 0>
void applyPlain(const Row& row, TriggerState& state, ParameterContext& context, float value) {
    // The cast drops any fraction, so the uint8_t rows (note and channel) rely on a plain value
    // that is whole and, once the offset is off, within 0 to 255.
    const double plain = plainValue(row.description, value, context.sampleRate()) - offset;
    (state.trigger().*set)(static_cast<Plain>(plain));
}

// The inverse of applyPlain, and it must be given the same offset: a stored channel 9 is converted
// as 9 + 1 = 10. With differing offsets a value read back and applied again would move at each
// round.
template <typename Plain, Getter<Plain> get, int offset = 0>
float readPlain(const Row& row, const TriggerState& state, const ParameterContext& context) {
    return hostValue(row.description, double((state.trigger().*get)()) + offset,
                     context.sampleRate());
}

// The text comes from the value the context stores for this parameter, not from the trigger's
// getter, which is why the state goes unused. That value is already in the shown units, so no
// offset is applied: channel 10 reads 10.
void showPlain(const Row& row, const TriggerState&, const ParameterContext& context, char separator,
               DisplayText& out) {
    const double plain = plainValue(row.description, context.storedValue(row.description.index),
                                    context.sampleRate());
    numberText(static_cast<float>(plain), separator, out.data(), out.size());
}

// A filter at its end of the range is off, and says so.
void showFilter(const Row& row, const TriggerState& state, const ParameterContext& context,
                char separator, DisplayText& out) {
    const double plain = plainValue(row.description, context.storedValue(row.description.index),
                                    context.sampleRate());
    // Follows the limits of setHighPass and setLowPass, so that the text agrees with what the
    // filter does. The low-pass limit moves with the sample rate: 22050 Hz reads "off" at 44.1
    // kHz, but shows as a number at 48 kHz, where the limit is 24000 Hz. The negated comparisons
    // make a NaN read "off" as well.
    const bool off = row.description.index == kTriggerHighPass
                         ? !(plain > 0.0)
                         : !(plain < context.sampleRate() / 2.0);
    if (off) {
        std::strcpy(out.data(), "off");
    } else {
        showPlain(row, state, context, separator, out);
    }
}

// Fills in the description's fields that no trigger row uses, so that a row states only what
// differs. The default is a host value, not a plain one: for the detect level 0.25 stands for -72
// + 0.25 * 72 = -54 dB, and for the squared high-pass 0.35355339 stands for 0.125 * 20000 = 2500
// Hz. Whoever changes a range must work out its default anew.
constexpr ParameterDescription describe(int32_t index, const char* symbol, const char* name,
                                        const char* label, Unit unit, Mapping mapping, double lower,
                                        double upper, float hostDefault) {
    return {index, symbol, name,        label, nullptr, unit,    mapping,
            lower, upper,  hostDefault, {},    {},      nullptr, kNoFlags};
}

// Host defaults are those of the kit preset; presetHostValues is checked against them.
// clang-format off
const std::array<Row, kTriggerParameterCount> kRows = {{
    {describe(kTriggerInputGain, "gain", "input gain", "dB", Unit::decibels, Mapping::linear, -24.0, 48.0, 1.0f / 3.0f),
     &applyPlain<float, &Trigger::setInputGain>, &readPlain<float, &Trigger::inputGain>, &showPlain},
    {describe(kTriggerHighPass, "high_pass", "high-pass", "Hz", Unit::hertz, Mapping::squared, 0.0, 20000.0, 0.35355339f),
     &applyPlain<float, &Trigger::setHighPass>, &readPlain<float, &Trigger::highPass>, &showFilter},
    {describe(kTriggerLowPass, "low_pass", "low-pass", "Hz", Unit::hertz, Mapping::squared, 0.0, 22050.0, 1.0f),
     &applyPlain<float, &Trigger::setLowPass>, &readPlain<float, &Trigger::lowPass>, &showFilter},
    {describe(kTriggerDetectLevel, "detect", "detect level", "dB", Unit::decibels, Mapping::linear, -72.0, 0.0, 0.25f),
     &applyPlain<float, &Trigger::setDetectLevel>, &readPlain<float, &Trigger::detectLevel>, &showPlain},
    {describe(kTriggerReleaseLevel, "release", "release level", "dB", Unit::decibels, Mapping::linear, -72.0, 0.0, 1.0f / 6.0f),
     &applyPlain<float, &Trigger::setReleaseLevel>, &readPlain<float, &Trigger::releaseLevel>, &showPlain},
    {describe(kTriggerRise, "rise", "rise", "dB", Unit::decibels, Mapping::linear, 0.0, 24.0, 4.0f / 24.0f),
     &applyPlain<float, &Trigger::setRise>, &readPlain<float, &Trigger::rise>, &showPlain},
    {describe(kTriggerShortestInterval, "interval", "shortest interval", "ms", Unit::milliseconds, Mapping::stepped, 0.0, 500.0, 0.1f),
     &applyPlain<float, &Trigger::setShortestInterval>, &readPlain<float, &Trigger::shortestInterval>, &showPlain},
    {describe(kTriggerVelocityLow, "velocity_low", "velocity 1 at", "dB", Unit::decibels, Mapping::linear, -72.0, 0.0, 22.0f / 72.0f),
     &applyPlain<float, &Trigger::setVelocityLow>, &readPlain<float, &Trigger::velocityLow>, &showPlain},
    {describe(kTriggerVelocityHigh, "velocity_high", "velocity 127 at", "dB", Unit::decibels, Mapping::linear, -72.0, 0.0, 69.0f / 72.0f),
     &applyPlain<float, &Trigger::setVelocityHigh>, &readPlain<float, &Trigger::velocityHigh>, &showPlain},
    {describe(kTriggerVelocityCurve, "velocity_curve", "velocity curve", "", Unit::none, Mapping::linear, 0.25, 4.0, 0.2f),
     &applyPlain<float, &Trigger::setVelocityCurve>, &readPlain<float, &Trigger::velocityCurve>, &showPlain},
    {describe(kTriggerNote, "note", "note", "", Unit::midiNote, Mapping::stepped, 0.0, 127.0, 38.0f / 127.0f),
     &applyPlain<uint8_t, &Trigger::setNote>, &readPlain<uint8_t, &Trigger::note>, &showPlain},
    {describe(kTriggerChannel, "channel", "MIDI channel", "", Unit::channel, Mapping::stepped, 1.0, 16.0, 0.6f),
     &applyPlain<uint8_t, &Trigger::setChannel, 1>, &readPlain<uint8_t, &Trigger::channel, 1>, &showPlain},
    {describe(kTriggerNoteLength, "note_length", "note length", "ms", Unit::milliseconds, Mapping::stepped, 1.0, 1000.0, 49.0f / 999.0f),
     &applyPlain<float, &Trigger::setNoteLength>, &readPlain<float, &Trigger::noteLength>, &showPlain},
    {describe(kTriggerBandShare, "band_share", "band share", "dB", Unit::decibels, Mapping::linear, -48.0, 0.0, 0.0f),
     &applyPlain<float, &Trigger::setBandShare>, &readPlain<float, &Trigger::bandShare>, &showPlain},
}};
// clang-format on

} // namespace

// The table is private to this file and lives as long as the program, so callers may keep the
// reference.
const std::array<ParameterRow<TriggerState>, kTriggerParameterCount>& triggerRows() {
    return kRows;
}

// The caller owns the device and gives it back through destroyTriggerDevice.
Device* createTriggerDevice() {
    return new TriggerDevice();
}

// Takes only what createTriggerDevice returned, since the cast is not checked at run time; null is
// allowed and does nothing. Deleting through the final type runs the right destructor whatever
// Device declares.
void destroyTriggerDevice(Device* device) {
    delete static_cast<TriggerDevice*>(device);
}

std::array<float, kTriggerParameterCount> presetHostValues(const TriggerSettings& s,
                                                           double sampleRate) {
    // In the order of TriggerParameter. A parameter added to the enum but not here would shift the
    // later values or, at the end, be filled with 0 without a compile error. The channel gets the
    // same + 1 as its row's offset.
    const std::array<double, kTriggerParameterCount> plain = {
        s.inputGainDb,
        s.highPassHz,
        s.lowPassHz,
        s.detectDb,
        s.releaseDb,
        s.riseDb,
        s.shortestIntervalMs,
        s.velocityLowDb,
        s.velocityHighDb,
        s.velocityCurve,
        static_cast<double>(s.note),
        static_cast<double>(s.channel) + 1.0,
        s.noteLengthMs,
        s.bandShareDb,
    };
    std::array<float, kTriggerParameterCount> host{};
    for (int32_t i = 0; i < kTriggerParameterCount; ++i) {
        // Row i must describe parameter i, or a value would be scaled by another parameter's
        // range. The kit's detect level of -54 dB gives (-54 + 72) / 72 = 0.25, the default in its
        // row.
        host[static_cast<size_t>(i)] = hostValue(kRows[static_cast<size_t>(i)].description,
                                                 plain[static_cast<size_t>(i)], sampleRate);
    }
    return host;
}
