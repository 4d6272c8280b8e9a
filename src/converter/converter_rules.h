// How each kind of the converter's parameters is applied, read back and shown: the rules that the
// rows of kConverterTable name. Each takes its mapping and its parameter from the row.
#pragma once

#include "converter/converter.h"

namespace converter_rules {

using Context = ParameterContext;

// EffectCore limits a value to 0..1 (NaN becomes 0) and calls the device's prepare before it asks
// for an apply rule. A rule may reach other rows through the context: reapply(index) runs the
// other row's rule from its stored value before it returns, so a rule that always reapplied its
// own index would never end.
void applyBypass(const ConverterRow& row, Converter& state, Context& context, float value);
void applyMidiChannel(const ConverterRow& row, Converter& state, Context& context, float value);
// Also re-applies the controller number. When a program is selected, index 2 is applied before
// index 8, so the program's own controller number still lands last.
void applyStatusMode(const ConverterRow& row, Converter& state, Context& context, float value);
void applyResolution(const ConverterRow& row, Converter& state, Context& context, float value);
// Serves range_max (0 to 400), range_min and lfo_amp (both 0 to 100); only the row tells it which
// one is meant.
void applyRange(const ConverterRow& row, Converter& state, Context& context, float value);
void applyEnvelopeTime(const ConverterRow& row, Converter& state, Context& context, float value);
void applyControllerNumber(const ConverterRow& row, Converter& state, Context& context,
                           float value);
void applyPolyphony(const ConverterRow& row, Converter& state, Context& context, float value);
void applyVelocity(const ConverterRow& row, Converter& state, Context& context, float value);
// Shared by twelve rows. The row's index less that of noteC is the pitch class: g is 18 - 11 = 7.
void applyScaleNote(const ConverterRow& row, Converter& state, Context& context, float value);
void applyShift(const ConverterRow& row, Converter& state, Context& context, float value);
void applyNoteThreshold(const ConverterRow& row, Converter& state, Context& context, float value);
void applyLfoSweep(const ConverterRow& row, Converter& state, Context& context, float value);
// The row's bounds are fractions of the sample rate, so the same host value means another
// frequency at another rate: the upper bound 0.5 is 24000 Hz at 48000.
void applyLfoFrequency(const ConverterRow& row, Converter& state, Context& context, float value);
void applyLfoWaveform(const ConverterRow& row, Converter& state, Context& context, float value);
void applyLfoPhase(const ConverterRow& row, Converter& state, Context& context, float value);
// When MIDI sets a device row, the core only notes the value; this rule then runs from
// carryOutDeferredChanges. A value from the host is applied at once.
void applyDevice(const ConverterRow& row, Converter& state, Context& context, float value);
void applyDeviceEnabled(const ConverterRow& row, Converter& state, Context& context, float value);

// A read rule answers in host values, not plain ones. getParameter limits the answer to 0..1 and
// stores it if it differs, and resume applies it later. A channel answered as 10 would be stored
// as 1.
float readStored(const ConverterRow& row, const Converter& state, const Context& context);
float readQuantized(const ConverterRow& row, const Converter& state, const Context& context);
float readBypass(const ConverterRow& row, const Converter& state, const Context& context);
float readMidiChannel(const ConverterRow& row, const Converter& state, const Context& context);
float readStatusMode(const ConverterRow& row, const Converter& state, const Context& context);
float readPolyphony(const ConverterRow& row, const Converter& state, const Context& context);
float readScaleNote(const ConverterRow& row, const Converter& state, const Context& context);
float readLfoSweep(const ConverterRow& row, const Converter& state, const Context& context);
float readLfoWaveform(const ConverterRow& row, const Converter& state, const Context& context);
float readLfoPhase(const ConverterRow& row, const Converter& state, const Context& context);
float readDevice(const ConverterRow& row, const Converter& state, const Context& context);
float readDeviceEnabled(const ConverterRow& row, const Converter& state, const Context& context);

using Out = DisplayText;
// A show rule gets both the state and the context as const, so displaying a value changes neither.
// parameterText hands it a fresh, value-initialised text and passes on at most kNameTextLimit
// characters.
void showBypass(const ConverterRow& row, const Converter& state, const Context& context,
                char separator, Out& out);
// The stored value's plain value: a choice's text, a named value's name or a whole number.
void showStoredWhole(const ConverterRow& row, const Converter& state, const Context& context,
                     char separator, Out& out);
// The stored value's plain value as a number with 2, 4 or 6 decimals.
void showStoredNumber(const ConverterRow& row, const Converter& state, const Context& context,
                      char separator, Out& out);
void showMessageRate(const ConverterRow& row, const Converter& state, const Context& context,
                     char separator, Out& out);
void showRangeMax(const ConverterRow& row, const Converter& state, const Context& context,
                  char separator, Out& out);
void showPolyphony(const ConverterRow& row, const Converter& state, const Context& context,
                   char separator, Out& out);
void showScaleNote(const ConverterRow& row, const Converter& state, const Context& context,
                   char separator, Out& out);
void showShift(const ConverterRow& row, const Converter& state, const Context& context,
               char separator, Out& out);
void showNoteThreshold(const ConverterRow& row, const Converter& state, const Context& context,
                       char separator, Out& out);
void showLfoAmplitude(const ConverterRow& row, const Converter& state, const Context& context,
                      char separator, Out& out);
void showLfoFrequency(const ConverterRow& row, const Converter& state, const Context& context,
                      char separator, Out& out);
void showLfoWaveform(const ConverterRow& row, const Converter& state, const Context& context,
                     char separator, Out& out);
void showLfoPhase(const ConverterRow& row, const Converter& state, const Context& context,
                  char separator, Out& out);
void showDevice(const ConverterRow& row, const Converter& state, const Context& context,
                char separator, Out& out);
void showDeviceEnabled(const ConverterRow& row, const Converter& state, const Context& context,
                       char separator, Out& out);
// Stands in the output row alone. The core leaves that row's stored value untouched when a host
// sets it; the device writes it through setOutputValue while it processes.
void showLastMessage(const ConverterRow& row, const Converter& state, const Context& context,
                     char separator, Out& out);

} // namespace converter_rules
