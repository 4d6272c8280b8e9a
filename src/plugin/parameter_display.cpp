/*
 * Writes the text that a host shows for a parameter's value. getParameterDisplay adds the user's
 * decimal separator and calls parameterDisplay, which picks the writer from kDisplayWriters by
 * index, lets it fill a local buffer and copies that to the host, cut to its limit. Some writers
 * convert the stored value with the same formula as its application, others ask the engine, the
 * oscillator or the port for what is in effect. The two sources can differ where application
 * limits or derives a value.
 */
#include "parameters/controller_names.h"
#include "parameters/decimal_separator.h"
#include "parameters/number_text.h"
#include "parameters/rounding.h"
#include "plugin/uPlugin.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

// Read when the library is loaded, never while a host asks for texts.
const char kUserDecimalSeparator = decimalSeparator();

// clang-format off
constexpr std::array<const char*, 5> kStatusModeNames = {
    "cc message", "program change", "channel aftertouch", "pitch wheel", "note",
};
// clang-format on

const char* flagText(bool on) {
    return on ? "True" : "False";
}

} // namespace

// Every writer puts its text into `out`, which holds far more than the host will receive.
const std::array<APlugin::DisplayWriter, kParameterCount> APlugin::kDisplayWriters = {
    &APlugin::showBypass,        &APlugin::showMidiChannel,  &APlugin::showStatusMode,
    &APlugin::showMessageRate,   &APlugin::showRangeMax,     &APlugin::showPercent,
    &APlugin::showMilliseconds,  &APlugin::showMilliseconds, &APlugin::showController,
    &APlugin::showPolyphony,     &APlugin::showVelocity,     &APlugin::showScaleNote,
    &APlugin::showScaleNote,     &APlugin::showScaleNote,    &APlugin::showScaleNote,
    &APlugin::showScaleNote,     &APlugin::showScaleNote,    &APlugin::showScaleNote,
    &APlugin::showScaleNote,     &APlugin::showScaleNote,    &APlugin::showScaleNote,
    &APlugin::showScaleNote,     &APlugin::showScaleNote,    &APlugin::showShift,
    &APlugin::showNoteThreshold, &APlugin::showLfoSweep,     &APlugin::showLfoAmplitude,
    &APlugin::showLfoFrequency,  &APlugin::showLfoWaveform,  &APlugin::showLfoPhase,
    &APlugin::showInputDevice,   &APlugin::showInputEnabled, &APlugin::showOutputDevice,
    &APlugin::showOutputEnabled, &APlugin::showLastMessage,
};

void APlugin::getParameterDisplay(int32_t index, char* text) {
    parameterDisplay(index, kUserDecimalSeparator, text);
}

// Taking the separator as an argument keeps the text independent of the user's settings for
// callers that need a fixed form.
void APlugin::parameterDisplay(int32_t index, char separator, char* text) const {
    if (index < 0) {
        *text = '\0';
        return;
    }
    // Indices past the end show the last emitted message, the final entry of the table.
    index = std::min(index, kOutputParameter);
    // Zero-filled, so the buffer holds a terminated, empty text before a writer runs.
    DisplayText out{};
    (this->*kDisplayWriters[index])(index, separator, out);
    copyText(text, out.data(), kNameTextLimit);
}

void APlugin::writeNumber(double x, char separator, DisplayText& out) {
    // The number is narrowed to float first, so digits that exist only in the double calculation
    // don't reach the text.
    numberText(static_cast<float>(x), separator, out.data(), out.size());
}

void APlugin::writeText(const char* text, DisplayText& out) {
    copyText(out.data(), text, kNameTextLimit);
}

void APlugin::writeInteger(int32_t x, DisplayText& out) {
    std::snprintf(out.data(), out.size(), "%d", static_cast<int>(x));
}

void APlugin::showBypass(int32_t, char, DisplayText& out) const {
    writeText(flagText(engine_.bypass()), out);
}

void APlugin::showMidiChannel(int32_t index, char, DisplayText& out) const {
    // Counts channels from 1 for the user, where the engine counts from 0: a stored 0 shows 1 and
    // a stored 1 shows 16.
    writeInteger(roundToEven(double{parameterValues_[index]} * 15) + 1, out);
}

void APlugin::showStatusMode(int32_t index, char, DisplayText& out) const {
    const int32_t mode = roundToEven(double{parameterValues_[index]} * 4);
    // The clamp keeps the lookup inside the five names whatever the stored value is.
    writeText(kStatusModeNames[static_cast<size_t>(std::clamp(mode, 0, 4))], out);
}

// Messages per second, at most one per sample: with no pause between messages the quotient is
// infinite and the sample rate shows.
void APlugin::showMessageRate(int32_t, char separator, DisplayText& out) const {
    const double sampleRate = sampleRate_;
    // At 44100 samples per second, a pause of 441 samples shows 100.
    writeNumber(std::min(sampleRate / engine_.samplesPerMessage(), sampleRate), separator, out);
}

void APlugin::showRangeMax(int32_t, char separator, DisplayText& out) const {
    const double scale = engine_.rangeScale();
    // Works from the engine's scale, so a maximum that applyRange limited shows as limited. With
    // an offset of 0 or more, a stored maximum of 0.25 has scale 1 and shows 100; with a negative
    // offset, a scale of 0.4 shows 100 - 7.5 = 92.5.
    writeNumber(engine_.rangeOffset() >= 0.0f ? scale * 100 : 100 - 18.75 * scale, separator, out);
}

void APlugin::showPercent(int32_t index, char separator, DisplayText& out) const {
    writeNumber(double{parameterValues_[index]} * 100, separator, out);
}

void APlugin::showMilliseconds(int32_t index, char separator, DisplayText& out) const {
    // The stored value counts in seconds: 0.25 shows 250.
    writeNumber(double{parameterValues_[index]} * 1000, separator, out);
}

void APlugin::showController(int32_t index, char, DisplayText& out) const {
    // Rounds as applyControllerNumber does, so the number shown is the one the engine was given. A
    // stored 1 shows "[127]" and the name that belongs to it.
    const int32_t number = roundToEven(double{parameterValues_[index]} * 127);
    std::snprintf(out.data(), out.size(), "[%d] %s", static_cast<int>(number),
                  controllerName(number));
}

void APlugin::showPolyphony(int32_t, char, DisplayText& out) const {
    const uint8_t polyphony = engine_.polyphony();
    // The engine holds one less than the number of voices, so 1 shows 2 and 23 shows 24. The text
    // "mono" takes the place of 1.
    if (polyphony == 0) {
        writeText("mono", out);
    } else {
        writeInteger(polyphony + 1, out);
    }
}

void APlugin::showVelocity(int32_t index, char, DisplayText& out) const {
    // Same formula as applyVelocity, so the text runs from 1 to 127.
    writeInteger(roundToEven(double{parameterValues_[index]} * 126) + 1, out);
}

void APlugin::showScaleNote(int32_t index, char, DisplayText& out) const {
    writeText(flagText(engine_.scaleNote(index - kFirstScaleParameter)), out);
}

void APlugin::showShift(int32_t, char, DisplayText& out) const {
    writeInteger(engine_.shift(), out);
}

void APlugin::showNoteThreshold(int32_t, char, DisplayText& out) const {
    // Read from the engine, where the squared curve is already applied: a stored 0.5 shows 32.
    writeInteger(engine_.noteThreshold(), out);
}

void APlugin::showLfoSweep(int32_t index, char separator, DisplayText& out) const {
    writeNumber(double{parameterValues_[index]} * 10, separator, out);
}

void APlugin::showLfoAmplitude(int32_t, char separator, DisplayText& out) const {
    // Shows the amplitude that applyRange derived, not parameter 26 itself: with max 0.25, min 0.2
    // and a stored 0.5 it is 30.
    writeNumber(double{lfo_.amplitude()} * 100, separator, out);
}

void APlugin::showLfoFrequency(int32_t, char separator, DisplayText& out) const {
    // The oscillator already holds the result of the sixth-power curve, so nothing is converted
    // here.
    writeNumber(lfo_.frequency(), separator, out);
}

void APlugin::showLfoWaveform(int32_t, char, DisplayText& out) const {
    writeText(lfo_.waveformName(), out);
}

void APlugin::showLfoPhase(int32_t, char separator, DisplayText& out) const {
    // Asks the oscillator, because a resume leaves its phase alone and the stored value need not
    // match it.
    writeNumber(double{lfo_.getPhase()} * 100, separator, out);
}

void APlugin::showInputDevice(int32_t, char, DisplayText& out) const {
    // The name is copied within this one statement, so a temporary returned by the port lives long
    // enough for the pointer into it.
    writeText(midiPort_.inputDeviceName().characters.data(), out);
}

void APlugin::showInputEnabled(int32_t, char, DisplayText& out) const {
    writeText(flagText(midiPort_.inputEnabled()), out);
}

void APlugin::showOutputDevice(int32_t, char, DisplayText& out) const {
    writeText(midiPort_.outputDeviceName().characters.data(), out);
}

void APlugin::showOutputEnabled(int32_t, char, DisplayText& out) const {
    writeText(flagText(midiPort_.outputEnabled()), out);
}

// The bytes of the last message as one hexadecimal number: status, data 1, data 2.
void APlugin::showLastMessage(int32_t, char, DisplayText& out) const {
    const std::array<uint8_t, 3> bytes = engine_.messageBytes();
    // Two digits for each byte keep the places fixed: 0x90, 0x3C and 0x40 show "$903C40". The
    // casts give %X the unsigned type it expects.
    std::snprintf(out.data(), out.size(), "$%02X%02X%02X", static_cast<unsigned>(bytes[0]),
                  static_cast<unsigned>(bytes[1]), static_cast<unsigned>(bytes[2]));
}
