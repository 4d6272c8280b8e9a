/*
 * Translates between parameter values in 0 to 1 and the settings of the running program, in three
 * groups of functions: the apply ones turn a value into a setting, the read ones turn the current
 * state back into a value, and the show ones write it as text. A descriptor row supplies what
 * varies between parameters, such as the step count, so one function can serve several rows. No
 * state is kept here; it all lives in the target, which holds both the stored values and the
 * settings derived from them. The range rule reads its inputs from the stored values, so a new
 * value must be stored before it is applied.
 */
#include "parameters/parameter_rules.h"

#include "parameters/controller_names.h"
#include "parameters/number_text.h"
#include "parameters/rounding.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace parameter_rules {

namespace {

// Round(v × steps), the setting of a stepped value.
int32_t stepOf(const ParameterDescriptor& row, float value) {
    // The product is formed in double, so a float value is not rounded a second time before it is
    // snapped. With 15 steps, 0.4 gives 6.
    return roundToEven(double{value} * row.steps);
}

// The value as the target keeps it, before any snapping to steps; the settings derived from it
// have their own accessors.
float stored(const ParameterDescriptor& row, const ParameterTarget& target) {
    return target.storedValue(row.parameter);
}

// Every parameter other than the two input ones counts as output, so only rows of the four device
// parameters belong here.
DeviceSide sideOf(const ParameterDescriptor& row) {
    return row.parameter == Parameter::inputDevice || row.parameter == Parameter::inputEnabled
               ? DeviceSide::input
               : DeviceSide::output;
}

// Envelope times of at least 1 ms.
double envelopeSeconds(float value) {
    return std::max(double{value}, 0.001);
}

// Zero has a sign of 0, so in applyRange a minimum of exactly four times the maximum gives an
// offset of 0.
double signOf(double x) {
    return x > 0.0 ? 1.0 : (x < 0.0 ? -1.0 : 0.0);
}

// Values below half a device step give the index -1, which names no device and is ignored.
uint32_t deviceIndex(uint32_t deviceCount, float value) {
    // The subtraction happens in double because an unsigned count of 0 would wrap. With 4 devices,
    // 0.5 gives index 1 and 1.0 gives index 3; with none, 1.0 gives -1, which the cast turns into
    // the largest uint32_t.
    return static_cast<uint32_t>(roundToEven(static_cast<double>(deviceCount) * value - 1));
}

float flag(bool on) {
    return on ? 1.0f : 0.0f;
}

// With fewer than two devices there is no step between them, and the answer is 0.
float deviceFraction(uint32_t device, uint32_t count) {
    // The test on the count also keeps the divisor above zero. The second of three devices, index
    // 1, reads 0.5.
    return count < 2 ? 0.0f : static_cast<float>(static_cast<double>(device) / (count - 1));
}

const char* flagText(bool on) {
    return on ? "True" : "False";
}

// Narrows to float first, as numberText picks the decimals from a float: 250 is written with two,
// 0.005 with four, and 0 as a bare "0".
void writeNumber(double x, char separator, DisplayText& out) {
    numberText(static_cast<float>(x), separator, out.data(), out.size());
}

void writeText(const char* text, DisplayText& out) {
    copyText(out.data(), text, kNameTextLimit);
}

void writeInteger(int32_t x, DisplayText& out) {
    std::snprintf(out.data(), out.size(), "%d", static_cast<int>(x));
}

} // namespace

void applyBypass(const ParameterDescriptor&, ParameterTarget& target, float value) {
    target.setBypass(roundToEven(value) != 0);
}

// The same channel again sends nothing and rebuilds nothing.
void applyMidiChannel(const ParameterDescriptor& row, ParameterTarget& target, float value) {
    // Counted from 0, as in the low half of a MIDI status byte; showChannel adds the 1 that users
    // expect.
    const auto channel = static_cast<uint8_t>(stepOf(row, value));
    if (channel == target.midiChannel()) {
        return;
    }
    // Has to come before setMidiChannel: the target still holds the old channel here, the one on
    // which the sounding notes were started.
    target.sendAllNotesOff();
    target.setMidiChannel(channel);
}

void applyStatusMode(const ParameterDescriptor& row, ParameterTarget& target, float value) {
    // Unlike the channel, the mode is not compared with the current one, so applying the same mode
    // again also ends the notes. The call stands first, while the old mode is still set.
    target.sendAllNotesOff();
    target.setStatusMode(static_cast<uint8_t>(stepOf(row, value)));
}

// From 128 × sr samples between messages at 0 down to none at 1.
void applyResolution(const ParameterDescriptor&, ParameterTarget& target, float value) {
    // The 128th root makes the pause shrink very fast near 0: a value of 0.01 already brings it
    // from 128 seconds down to about 4.5, and 0.5 gives about 0.69 seconds.
    target.setSamplesPerMessage(
        static_cast<float>((1.0 - std::pow(double{value}, 1.0 / 128)) * target.sampleRate() * 128));
}

// Range max, range min and the oscillator's amplitude together give the range and the
// oscillator's share of it.
void applyRange(const ParameterDescriptor&, ParameterTarget& target, float) {
    // The value passed in is ignored. All three inputs come from the target, so the same function
    // gives the same result whichever of them changed.
    const float max = target.storedValue(Parameter::rangeMax);
    const float min = target.storedValue(Parameter::rangeMin);
    const float amp = target.storedValue(Parameter::lfoAmplitude);
    // Positive while four times the maximum exceeds the minimum, negative when it falls short. It
    // must be taken before the maximum is limited below: with max 0.8 and min 1 the offset is 1,
    // whereas the limited 0.25 would make it 0.
    const auto offset = static_cast<float>(signOf(4.0 * max - min) * min);
    // A range that starts at the top may span at most a quarter: the stored value says so, while
    // the program keeps what was set.
    if (min == 1.0f) {
        target.setStoredValue(Parameter::rangeMax, std::min(max, 0.25f));
    }
    // Read again because the stored maximum may just have been lowered.
    const float limitedMax = target.storedValue(Parameter::rangeMax);
    double lfoAmplitude = 0.0;
    float scale = 0.0f;
    if (offset >= 0.0f) {
        scale = static_cast<float>(4.0 * limitedMax);
        // With an empty range the quotients have no value and the oscillator stays silent.
        const double quotient = double{amp} / scale - double{offset} / scale;
        // An amplitude at or below the offset ends at 0, and so does NaN, which fails the
        // comparison. With max 0.25, min 0.2 and amp 0.5 the scale is 1 and the result 0.5 - 0.2 =
        // 0.3.
        lfoAmplitude = quotient > 0.0 ? quotient : 0.0;
    } else {
        // Reached when the minimum is above four times the maximum, so the scale stays positive
        // here too. With max 0.05 and min 0.8 the offset is -0.8 and the scale 3.2 - 0.8 = 2.4.
        scale = static_cast<float>(4.0 * min - 16.0 * limitedMax);
        lfoAmplitude = std::fabs(double{min} - limitedMax) * 0.25 * amp;
    }
    target.setRange(scale, offset);
    target.setLfoAmplitude(static_cast<float>(lfoAmplitude));
}

void applyAttack(const ParameterDescriptor&, ParameterTarget& target, float value) {
    target.setAttackTime(envelopeSeconds(value), target.sampleRate());
}

void applyDecay(const ParameterDescriptor&, ParameterTarget& target, float value) {
    target.setDecayTime(envelopeSeconds(value), target.sampleRate());
}

void applyControllerNumber(const ParameterDescriptor& row, ParameterTarget& target, float value) {
    target.setControllerNumber(static_cast<uint8_t>(stepOf(row, value)));
}

void applyPolyphony(const ParameterDescriptor& row, ParameterTarget& target, float value) {
    target.sendAllNotesOff();
    // One less than the number showPolyphony displays: 0 is mono, 1 shows as 2.
    target.setPolyphony(static_cast<uint8_t>(stepOf(row, value)));
}

// Velocities 1 to 127.
void applyVelocity(const ParameterDescriptor& row, ParameterTarget& target, float value) {
    // The added 1 keeps velocity 0 out, since MIDI reads a note-on with velocity 0 as a note-off.
    target.setVelocity(static_cast<uint8_t>(stepOf(row, value) + 1));
}

// On above one half; exactly 0.5 is off.
void applyScaleNote(const ParameterDescriptor& row, ParameterTarget& target, float value) {
    target.setScaleNote(pitchClassOf(row.parameter), value > 0.5f);
}

// -24 to +24 semitones, 0 in the middle.
void applyShift(const ParameterDescriptor& row, ParameterTarget& target, float value) {
    // The middle is subtracted before rounding, so stepOf does not fit here; row.steps is the
    // whole span. With 48 steps, 0.75 gives +12.
    target.setShift(static_cast<int16_t>(roundToEven((double{value} - 0.5) * row.steps)));
}

void applyNoteThreshold(const ParameterDescriptor&, ParameterTarget& target, float value) {
    // Squaring gives the low thresholds more of the travel: 0.5 gives 31.75, rounded to 32, and 1
    // gives 127.
    target.setNoteThreshold(static_cast<uint8_t>(roundToEven(double{value} * value * 127)));
}

// 0 to 10 seconds.
void applyLfoSweep(const ParameterDescriptor&, ParameterTarget& target, float value) {
    target.setLfoSweep(static_cast<float>(10.0 * value));
}

// 0 Hz up to half the sample rate.
void applyLfoFrequency(const ParameterDescriptor&, ParameterTarget& target, float value) {
    // The sixth power spreads out the low frequencies: at 48000 samples per second, 0.5 gives
    // 24000 / 64 = 375 Hz. The tiny addend leaves 0 at 0 Hz, because its sixth power is far too
    // small for a float.
    target.setLfoFrequency(
        static_cast<float>(std::pow(double{value} + 1e-24, 6) * target.sampleRate() / 2));
}

void applyLfoWaveform(const ParameterDescriptor& row, ParameterTarget& target, float value) {
    target.setLfoWaveform(stepOf(row, value));
}

// A resume re-applies every value; the oscillator's phase runs on through it.
void applyLfoPhase(const ParameterDescriptor&, ParameterTarget& target, float value) {
    if (!target.resuming()) {
        target.setLfoPhase(value);
    }
}

void applyDevice(const ParameterDescriptor& row, ParameterTarget& target, float value) {
    const DeviceSide side = sideOf(row);
    // Comes before the switch, while the old device is still selected, and runs even when the
    // value turns out to name no device.
    target.sendAllNotesOff();
    // The count is asked for at each call, so the same value can name another device once the
    // number of devices has changed.
    target.selectDevice(side, deviceIndex(target.deviceCount(side), value));
}

void applyDeviceEnabled(const ParameterDescriptor& row, ParameterTarget& target, float value) {
    target.setDeviceEnabled(sideOf(row), roundToEven(value) != 0);
}

float readStored(const ParameterDescriptor& row, const ParameterTarget& target) {
    return stored(row, target);
}

// In steps of 1/127, as the controller that could have set it.
float readQuantized(const ParameterDescriptor& row, const ParameterTarget& target) {
    return quantize(stored(row, target), 127);
}

float readBypass(const ParameterDescriptor&, const ParameterTarget& target) {
    return flag(target.bypass());
}

float readMidiChannel(const ParameterDescriptor& row, const ParameterTarget& target) {
    // Derived from the channel in use, not from the stored value, so the answer is snapped to a
    // step: with 15 steps, 0.41 selects channel 6 and reads back as 0.4.
    return static_cast<float>(target.midiChannel() / double(row.steps));
}

float readStatusMode(const ParameterDescriptor& row, const ParameterTarget& target) {
    return static_cast<float>(target.statusMode() / double(row.steps));
}

float readPolyphony(const ParameterDescriptor& row, const ParameterTarget& target) {
    return static_cast<float>(target.polyphony() / double(row.steps));
}

float readScaleNote(const ParameterDescriptor& row, const ParameterTarget& target) {
    return flag(target.scaleNote(pitchClassOf(row.parameter)));
}

float readLfoSweep(const ParameterDescriptor&, const ParameterTarget& target) {
    return static_cast<float>(target.lfoSweep() / 10.0);
}

float readLfoWaveform(const ParameterDescriptor& row, const ParameterTarget& target) {
    return static_cast<float>(static_cast<double>(target.lfoWaveform()) / row.steps);
}

// The running phase, which moves while audio is processed.
float readLfoPhase(const ParameterDescriptor&, const ParameterTarget& target) {
    return target.lfoPhase();
}

float readDevice(const ParameterDescriptor& row, const ParameterTarget& target) {
    const DeviceSide side = sideOf(row);
    // The device in use is placed evenly between 0 for the first and 1 for the last.
    return deviceFraction(target.device(side), target.deviceCount(side));
}

float readDeviceEnabled(const ParameterDescriptor& row, const ParameterTarget& target) {
    return flag(target.deviceEnabled(sideOf(row)));
}

void showBypass(const ParameterDescriptor&, const ParameterTarget& target, char, DisplayText& out) {
    writeText(flagText(target.bypass()), out);
}

// Channels 1 to 16.
void showChannel(const ParameterDescriptor& row, const ParameterTarget& target, char,
                 DisplayText& out) {
    writeInteger(stepOf(row, stored(row, target)) + 1, out);
}

void showChoice(const ParameterDescriptor& row, const ParameterTarget& target, char,
                DisplayText& out) {
    // The clamp holds values outside 0 to 1 at the first or last choice. The row must have at
    // least one choice, as std::clamp needs a lower bound that is not above the upper.
    const int32_t last = static_cast<int32_t>(row.choices.size()) - 1;
    writeText(
        row.choices[static_cast<size_t>(std::clamp(stepOf(row, stored(row, target)), 0, last))],
        out);
}

// Messages per second, at most one per sample: with no pause between messages the quotient is
// infinite and the sample rate shows.
void showMessageRate(const ParameterDescriptor&, const ParameterTarget& target, char separator,
                     DisplayText& out) {
    // At 48000 samples per second the longest pause, 128 × 48000 samples, shows as 0.0078, while a
    // pause of half a sample would give 96000 and is held at 48000.
    const double sampleRate = target.sampleRate();
    writeNumber(std::min(sampleRate / target.samplesPerMessage(), sampleRate), separator, out);
}

void showRangeMax(const ParameterDescriptor&, const ParameterTarget& target, char separator,
                  DisplayText& out) {
    const double scale = target.rangeScale();
    // The sign of the offset tells which formula applyRange used for the scale, so the two
    // functions must change together. A scale of 1 shows 100.00 with an offset of 0 or more; the
    // scale of 2.4 with an offset of -0.8 shows 55.00.
    writeNumber(target.rangeOffset() >= 0.0f ? scale * 100 : 100 - 18.75 * scale, separator, out);
}

void showPercent(const ParameterDescriptor& row, const ParameterTarget& target, char separator,
                 DisplayText& out) {
    writeNumber(double{stored(row, target)} * 100, separator, out);
}

void showMilliseconds(const ParameterDescriptor& row, const ParameterTarget& target, char separator,
                      DisplayText& out) {
    // Shows the stored seconds without the 1 ms floor of envelopeSeconds: 0.25 shows 250.00 and 0
    // shows 0.
    writeNumber(double{stored(row, target)} * 1000, separator, out);
}

void showController(const ParameterDescriptor& row, const ParameterTarget& target, char,
                    DisplayText& out) {
    // controllerName knows the numbers 0 to 127 only, so the row's steps must not lead beyond 127.
    const int32_t number = stepOf(row, stored(row, target));
    std::snprintf(out.data(), out.size(), "[%d] %s", static_cast<int>(number),
                  controllerName(number));
}

void showPolyphony(const ParameterDescriptor&, const ParameterTarget& target, char,
                   DisplayText& out) {
    const uint8_t polyphony = target.polyphony();
    if (polyphony == 0) {
        writeText("mono", out);
    } else {
        writeInteger(polyphony + 1, out);
    }
}

void showVelocity(const ParameterDescriptor& row, const ParameterTarget& target, char,
                  DisplayText& out) {
    // The same step and added 1 as in applyVelocity, so text and setting agree; a change to one
    // needs the other.
    writeInteger(stepOf(row, stored(row, target)) + 1, out);
}

void showScaleNote(const ParameterDescriptor& row, const ParameterTarget& target, char,
                   DisplayText& out) {
    writeText(flagText(target.scaleNote(pitchClassOf(row.parameter))), out);
}

void showShift(const ParameterDescriptor&, const ParameterTarget& target, char, DisplayText& out) {
    writeInteger(target.shift(), out);
}

void showNoteThreshold(const ParameterDescriptor&, const ParameterTarget& target, char,
                       DisplayText& out) {
    writeInteger(target.noteThreshold(), out);
}

void showLfoSweep(const ParameterDescriptor& row, const ParameterTarget& target, char separator,
                  DisplayText& out) {
    writeNumber(double{stored(row, target)} * 10, separator, out);
}

void showLfoAmplitude(const ParameterDescriptor&, const ParameterTarget& target, char separator,
                      DisplayText& out) {
    // Shows the amplitude that applyRange worked out, not the stored value: with max 0.25 and min
    // 0.2, a stored 0.5 shows as 30.00.
    writeNumber(double{target.lfoAmplitude()} * 100, separator, out);
}

void showLfoFrequency(const ParameterDescriptor&, const ParameterTarget& target, char separator,
                      DisplayText& out) {
    writeNumber(target.lfoFrequency(), separator, out);
}

void showLfoWaveform(const ParameterDescriptor&, const ParameterTarget& target, char,
                     DisplayText& out) {
    writeText(target.lfoWaveformName(), out);
}

void showLfoPhase(const ParameterDescriptor&, const ParameterTarget& target, char separator,
                  DisplayText& out) {
    writeNumber(double{target.lfoPhase()} * 100, separator, out);
}

void showDevice(const ParameterDescriptor& row, const ParameterTarget& target, char,
                DisplayText& out) {
    target.deviceName(sideOf(row), out.data(), out.size());
}

void showDeviceEnabled(const ParameterDescriptor& row, const ParameterTarget& target, char,
                       DisplayText& out) {
    writeText(flagText(target.deviceEnabled(sideOf(row))), out);
}

// The bytes of the last message as one hexadecimal number: status, data 1, data 2.
void showLastMessage(const ParameterDescriptor&, const ParameterTarget& target, char,
                     DisplayText& out) {
    // The padding to two digits keeps each byte in its place: 0x90, 60 and 100 show as $903C64.
    const std::array<uint8_t, 3> bytes = target.messageBytes();
    std::snprintf(out.data(), out.size(), "$%02X%02X%02X", static_cast<unsigned>(bytes[0]),
                  static_cast<unsigned>(bytes[1]), static_cast<unsigned>(bytes[2]));
}

} // namespace parameter_rules
