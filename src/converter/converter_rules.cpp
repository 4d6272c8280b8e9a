#include "converter/converter_rules.h"

#include "parameters/copy_text.h"
#include "parameters/number_text.h"
#include "parameters/parameter_mapping.h"
#include "parameters/rounding.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace converter_rules {

namespace {

Parameter parameterOf(const ConverterRow& row) {
    return parameterAt(row.description.index);
}

float stored(const ConverterRow& row, const Context& context) {
    return context.storedValue(row.description.index);
}

// The plain value of a host value, as a whole number where the row steps.
int32_t wholeOf(const ConverterRow& row, const Context& context, float value) {
    return static_cast<int32_t>(plainValue(row.description, value, context.sampleRate()));
}

float hostOf(const ConverterRow& row, const Context& context, double plain) {
    return hostValue(row.description, plain, context.sampleRate());
}

DeviceSide sideOf(const ConverterRow& row) {
    const Parameter parameter = parameterOf(row);
    return parameter == Parameter::inputDevice || parameter == Parameter::inputEnabled
               ? DeviceSide::input
               : DeviceSide::output;
}

// Envelope times of at least 1 ms.
double envelopeSeconds(double milliseconds) {
    return std::max(milliseconds / 1000, 0.001);
}

double signOf(double x) {
    return x > 0.0 ? 1.0 : (x < 0.0 ? -1.0 : 0.0);
}

// Values below half a device step give the index -1, which names no device and is ignored.
uint32_t deviceIndex(uint32_t deviceCount, float value) {
    return static_cast<uint32_t>(roundToEven(static_cast<double>(deviceCount) * value - 1));
}

float flag(bool on) {
    return on ? 1.0f : 0.0f;
}

// With fewer than two devices there is no step between them, and the answer is 0.
float deviceFraction(uint32_t device, uint32_t count) {
    return count < 2 ? 0.0f : static_cast<float>(static_cast<double>(device) / (count - 1));
}

void writeNumber(double x, char separator, Out& out) {
    numberText(static_cast<float>(x), separator, out.data(), out.size());
}

void writeText(const char* text, Out& out) {
    copyText(out.data(), text, kNameTextLimit);
}

void writeInteger(int32_t x, Out& out) {
    std::snprintf(out.data(), out.size(), "%d", static_cast<int>(x));
}

// A choice's or a toggle's text of index i, held to the texts.
void writeChoice(const ConverterRow& row, int32_t i, Out& out) {
    const auto last = static_cast<int32_t>(row.description.choices.size()) - 1;
    writeText(row.description.choices[static_cast<size_t>(std::clamp(i, 0, last))], out);
}

// A named value's name, else the number.
void writeWhole(const ConverterRow& row, int32_t plain, Out& out) {
    if (!namedValueText(row.description, plain, out)) {
        writeInteger(plain, out);
    }
}

MidiDevices* devicesOf(Converter& state) {
    return state.devices;
}

} // namespace

void applyBypass(const ConverterRow& row, Converter& state, Context& context, float value) {
    state.engine.setBypass(wholeOf(row, context, value) != 0);
}

// The same channel again sends nothing and rebuilds nothing.
void applyMidiChannel(const ConverterRow& row, Converter& state, Context& context, float value) {
    const auto channel = static_cast<uint8_t>(wholeOf(row, context, value) - 1);
    if (channel == state.engine.channel()) {
        return;
    }
    context.sendAllNotesOff();
    state.engine.setChannel(channel);
}

// What the kind of message decides over is applied again after it: the controller number in
// controller mode, the velocity in note mode, and always the channel, which the engine has
// forgotten, so that its status bytes are rebuilt for the new mode (and all notes are off once
// more). Each is applied as a host setting it would, so the current program takes it over.
void applyStatusMode(const ConverterRow& row, Converter& state, Context& context, float value) {
    context.sendAllNotesOff();
    state.engine.setStatusMode(static_cast<uint8_t>(wholeOf(row, context, value)));
    const uint8_t mode = state.engine.statusMode();
    if (mode == kControllerMode) {
        context.reapply(indexOf(Parameter::controllerNumber));
    } else if (mode == kNoteMode) {
        context.reapply(indexOf(Parameter::noteVelocity));
    }
    context.reapply(indexOf(Parameter::midiChannel));
}

void applyResolution(const ConverterRow&, Converter& state, Context& context, float value) {
    state.engine.setSamplesPerMessage(
        static_cast<float>(messagePeriod(value) * context.sampleRate()));
}

// Range max, range min and the oscillator's amplitude together give the range and the
// oscillator's share of it.
void applyRange(const ConverterRow&, Converter& state, Context& context, float) {
    const float max = context.storedValue(indexOf(Parameter::rangeMax));
    const float min = context.storedValue(indexOf(Parameter::rangeMin));
    const float amp = context.storedValue(indexOf(Parameter::lfoAmplitude));
    const auto offset = static_cast<float>(signOf(4.0 * max - min) * min);
    // A range that starts at the top may span at most a quarter: the stored value says so, while
    // the program keeps what was set.
    if (min == 1.0f) {
        context.setStoredValue(indexOf(Parameter::rangeMax), std::min(max, 0.25f));
    }
    const float limitedMax = context.storedValue(indexOf(Parameter::rangeMax));
    double lfoAmplitude = 0.0;
    float scale = 0.0f;
    if (offset >= 0.0f) {
        scale = static_cast<float>(4.0 * limitedMax);
        // With an empty range the quotients have no value and the oscillator stays silent.
        const double quotient = double{amp} / scale - double{offset} / scale;
        lfoAmplitude = quotient > 0.0 ? quotient : 0.0;
    } else {
        scale = static_cast<float>(4.0 * min - 16.0 * limitedMax);
        lfoAmplitude = std::fabs(double{min} - limitedMax) * 0.25 * amp;
    }
    state.engine.setRange(scale, offset);
    state.lfo.setAmplitude(static_cast<float>(lfoAmplitude));
}

void applyEnvelopeTime(const ConverterRow& row, Converter& state, Context& context, float value) {
    const double seconds =
        envelopeSeconds(plainValue(row.description, value, context.sampleRate()));
    if (parameterOf(row) == Parameter::envelopeAttack) {
        state.engine.setAttackTime(seconds, context.sampleRate());
    } else {
        state.engine.setDecayTime(seconds, context.sampleRate());
    }
}

void applyControllerNumber(const ConverterRow& row, Converter& state, Context& context,
                           float value) {
    state.engine.setControllerNumber(static_cast<uint8_t>(wholeOf(row, context, value)));
}

// Polyphony p lets p notes sound: the engine counts the ring positions above the first.
void applyPolyphony(const ConverterRow& row, Converter& state, Context& context, float value) {
    context.sendAllNotesOff();
    state.engine.setPolyphony(static_cast<uint8_t>(wholeOf(row, context, value) - 1));
}

void applyVelocity(const ConverterRow& row, Converter& state, Context& context, float value) {
    state.engine.setVelocity(static_cast<uint8_t>(wholeOf(row, context, value)));
}

void applyScaleNote(const ConverterRow& row, Converter& state, Context& context, float value) {
    state.engine.setScaleNote(pitchClassOf(parameterOf(row)), wholeOf(row, context, value) != 0);
}

void applyShift(const ConverterRow& row, Converter& state, Context& context, float value) {
    state.engine.setShift(static_cast<int16_t>(wholeOf(row, context, value)));
}

void applyNoteThreshold(const ConverterRow& row, Converter& state, Context& context, float value) {
    state.engine.setNoteThreshold(static_cast<uint8_t>(wholeOf(row, context, value)));
}

void applyLfoSweep(const ConverterRow& row, Converter& state, Context& context, float value) {
    state.lfo.setSweep(
        static_cast<float>(plainValue(row.description, value, context.sampleRate())));
}

void applyLfoFrequency(const ConverterRow& row, Converter& state, Context& context, float value) {
    state.lfo.setFrequency(
        static_cast<float>(plainValue(row.description, value, context.sampleRate())));
}

void applyLfoWaveform(const ConverterRow& row, Converter& state, Context& context, float value) {
    state.lfo.setWaveform(wholeOf(row, context, value));
}

// A resume re-applies every value; the oscillator's phase runs on through it.
void applyLfoPhase(const ConverterRow& row, Converter& state, Context& context, float value) {
    if (!context.resuming()) {
        state.lfo.setPhase(
            static_cast<float>(plainValue(row.description, value, context.sampleRate()) / 100));
    }
}

void applyDevice(const ConverterRow& row, Converter& state, Context& context, float value) {
    MidiDevices* devices = devicesOf(state);
    if (devices == nullptr) {
        return;
    }
    const DeviceSide side = sideOf(row);
    context.sendAllNotesOff();
    devices->select(side, deviceIndex(devices->count(side), value));
}

void applyDeviceEnabled(const ConverterRow& row, Converter& state, Context& context, float value) {
    if (MidiDevices* devices = devicesOf(state)) {
        devices->setEnabled(sideOf(row), wholeOf(row, context, value) != 0);
    }
}

float readStored(const ConverterRow& row, const Converter&, const Context& context) {
    return stored(row, context);
}

// In steps of 1/127, as the controller that could have set it.
float readQuantized(const ConverterRow& row, const Converter&, const Context& context) {
    return quantize(stored(row, context), 127);
}

float readBypass(const ConverterRow&, const Converter& state, const Context&) {
    return flag(state.engine.bypass());
}

float readMidiChannel(const ConverterRow& row, const Converter& state, const Context& context) {
    return hostOf(row, context, state.engine.channel() + 1);
}

float readStatusMode(const ConverterRow& row, const Converter& state, const Context& context) {
    return hostOf(row, context, state.engine.statusMode());
}

float readPolyphony(const ConverterRow& row, const Converter& state, const Context& context) {
    return hostOf(row, context, state.engine.polyphony() + 1);
}

float readScaleNote(const ConverterRow& row, const Converter& state, const Context&) {
    return flag(state.engine.scaleNote(pitchClassOf(parameterOf(row))));
}

float readLfoSweep(const ConverterRow& row, const Converter& state, const Context& context) {
    return hostOf(row, context, state.lfo.sweepTime());
}

float readLfoWaveform(const ConverterRow& row, const Converter& state, const Context& context) {
    return hostOf(row, context, state.lfo.waveformIndex());
}

// The running phase, which moves while audio is processed.
float readLfoPhase(const ConverterRow&, const Converter& state, const Context&) {
    return state.lfo.getPhase();
}

float readDevice(const ConverterRow& row, const Converter& state, const Context&) {
    const MidiDevices* devices = state.devices;
    if (devices == nullptr) {
        return 0.0f;
    }
    const DeviceSide side = sideOf(row);
    return deviceFraction(devices->selected(side), devices->count(side));
}

float readDeviceEnabled(const ConverterRow& row, const Converter& state, const Context&) {
    return flag(state.devices != nullptr && state.devices->enabled(sideOf(row)));
}

void showBypass(const ConverterRow& row, const Converter& state, const Context&, char, Out& out) {
    writeChoice(row, state.engine.bypass() ? 1 : 0, out);
}

void showStoredWhole(const ConverterRow& row, const Converter&, const Context& context, char,
                     Out& out) {
    const int32_t plain = wholeOf(row, context, stored(row, context));
    if (!row.description.choices.empty()) {
        writeChoice(row, plain, out);
    } else {
        writeWhole(row, plain, out);
    }
}

void showStoredNumber(const ConverterRow& row, const Converter&, const Context& context,
                      char separator, Out& out) {
    writeNumber(plainValue(row.description, stored(row, context), context.sampleRate()), separator,
                out);
}

// Messages per second, at most one per sample: with no pause between messages the quotient is
// infinite and the sample rate shows.
void showMessageRate(const ConverterRow&, const Converter& state, const Context& context,
                     char separator, Out& out) {
    const double sampleRate = context.sampleRate();
    writeNumber(std::min(sampleRate / state.engine.samplesPerMessage(), sampleRate), separator,
                out);
}

void showRangeMax(const ConverterRow&, const Converter& state, const Context&, char separator,
                  Out& out) {
    const double scale = state.engine.rangeScale();
    writeNumber(state.engine.rangeOffset() >= 0.0f ? scale * 100 : 100 - 18.75 * scale, separator,
                out);
}

void showPolyphony(const ConverterRow& row, const Converter& state, const Context&, char,
                   Out& out) {
    writeWhole(row, state.engine.polyphony() + 1, out);
}

void showScaleNote(const ConverterRow& row, const Converter& state, const Context&, char,
                   Out& out) {
    writeChoice(row, state.engine.scaleNote(pitchClassOf(parameterOf(row))) ? 1 : 0, out);
}

void showShift(const ConverterRow&, const Converter& state, const Context&, char, Out& out) {
    writeInteger(state.engine.shift(), out);
}

void showNoteThreshold(const ConverterRow&, const Converter& state, const Context&, char,
                       Out& out) {
    writeInteger(state.engine.noteThreshold(), out);
}

// The amplitude the range left the oscillator, not the stored value.
void showLfoAmplitude(const ConverterRow&, const Converter& state, const Context&, char separator,
                      Out& out) {
    writeNumber(double{state.lfo.amplitude()} * 100, separator, out);
}

// The frequency in effect, which a note on channel 1 may have set.
void showLfoFrequency(const ConverterRow&, const Converter& state, const Context&, char separator,
                      Out& out) {
    writeNumber(state.lfo.frequency(), separator, out);
}

void showLfoWaveform(const ConverterRow&, const Converter& state, const Context&, char, Out& out) {
    writeText(state.lfo.waveformName(), out);
}

void showLfoPhase(const ConverterRow&, const Converter& state, const Context&, char separator,
                  Out& out) {
    writeNumber(double{state.lfo.getPhase()} * 100, separator, out);
}

void showDevice(const ConverterRow& row, const Converter& state, const Context&, char, Out& out) {
    if (state.devices == nullptr) {
        out[0] = '\0';
        return;
    }
    state.devices->name(sideOf(row), out.data(), out.size());
}

void showDeviceEnabled(const ConverterRow& row, const Converter& state, const Context&, char,
                       Out& out) {
    writeChoice(row, state.devices != nullptr && state.devices->enabled(sideOf(row)) ? 1 : 0, out);
}

// The bytes of the last message as one hexadecimal number: status, data 1, data 2.
void showLastMessage(const ConverterRow&, const Converter& state, const Context&, char, Out& out) {
    const std::array<uint8_t, 3> bytes = state.engine.messageBytes();
    std::snprintf(out.data(), out.size(), "$%02X%02X%02X", static_cast<unsigned>(bytes[0]),
                  static_cast<unsigned>(bytes[1]), static_cast<unsigned>(bytes[2]));
}

} // namespace converter_rules
