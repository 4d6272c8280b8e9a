// How each kind of parameter is applied, read back and shown: the operations that the rows of the
// parameter table name. Each takes its steps and its parameter from the row.
#pragma once

#include "parameters/parameter_table.h"

namespace parameter_rules {

// The rows of the parameter table hold the addresses of these functions, so each signature has to
// match ParameterApplier exactly. The row is passed in so that one function can serve several
// rows, and the target is the sole route to the engine, the oscillator and the devices.
void applyBypass(const ParameterDescriptor& row, ParameterTarget& target, float value);
void applyMidiChannel(const ParameterDescriptor& row, ParameterTarget& target, float value);
void applyStatusMode(const ParameterDescriptor& row, ParameterTarget& target, float value);
void applyResolution(const ParameterDescriptor& row, ParameterTarget& target, float value);
// Shared by range max, range min and lfo amp, so row.parameter has to tell which of the three is
// being set. The target has no setter for one end of the range: setRange takes scale and offset
// together.
void applyRange(const ParameterDescriptor& row, ParameterTarget& target, float value);
void applyAttack(const ParameterDescriptor& row, ParameterTarget& target, float value);
void applyDecay(const ParameterDescriptor& row, ParameterTarget& target, float value);
// 127 steps give the settings 0..127, the full range of a MIDI data byte; a stored 0.5 is
// Round(63.5), which goes to the even neighbour 64.
void applyControllerNumber(const ParameterDescriptor& row, ParameterTarget& target, float value);
void applyPolyphony(const ParameterDescriptor& row, ParameterTarget& target, float value);
void applyVelocity(const ParameterDescriptor& row, ParameterTarget& target, float value);
// Serves all twelve note rows, so the pitch class has to come from the row. Incoming MIDI notes
// switch the same engine mask without writing a stored value, so the mask and the stored values
// can differ.
void applyScaleNote(const ParameterDescriptor& row, ParameterTarget& target, float value);
// The 48 steps give 49 settings, and the program default of 0.5 lands on Round(0.5 × 48) = 24, the
// middle one.
void applyShift(const ParameterDescriptor& row, ParameterTarget& target, float value);
void applyNoteThreshold(const ParameterDescriptor& row, ParameterTarget& target, float value);
void applyLfoSweep(const ParameterDescriptor& row, ParameterTarget& target, float value);
void applyLfoFrequency(const ParameterDescriptor& row, ParameterTarget& target, float value);
void applyLfoWaveform(const ParameterDescriptor& row, ParameterTarget& target, float value);
void applyLfoPhase(const ParameterDescriptor& row, ParameterTarget& target, float value);
// Serves the input and the output row. Both rows have 0 steps because the number of devices is
// known only at run time, from deviceCount. Opening a device can block, which is why changes asked
// for by MIDI wait for a host thread before they are applied.
void applyDevice(const ParameterDescriptor& row, ParameterTarget& target, float value);
void applyDeviceEnabled(const ParameterDescriptor& row, ParameterTarget& target, float value);

// Readers take a const target and so cannot correct a stored value themselves. Their result may
// lie outside 0..1, and limiting it is left to the caller.
float readStored(const ParameterDescriptor& row, const ParameterTarget& target);
float readQuantized(const ParameterDescriptor& row, const ParameterTarget& target);
float readBypass(const ParameterDescriptor& row, const ParameterTarget& target);
float readMidiChannel(const ParameterDescriptor& row, const ParameterTarget& target);
float readStatusMode(const ParameterDescriptor& row, const ParameterTarget& target);
float readPolyphony(const ParameterDescriptor& row, const ParameterTarget& target);
float readScaleNote(const ParameterDescriptor& row, const ParameterTarget& target);
float readLfoSweep(const ParameterDescriptor& row, const ParameterTarget& target);
float readLfoWaveform(const ParameterDescriptor& row, const ParameterTarget& target);
float readLfoPhase(const ParameterDescriptor& row, const ParameterTarget& target);
float readDevice(const ParameterDescriptor& row, const ParameterTarget& target);
float readDeviceEnabled(const ParameterDescriptor& row, const ParameterTarget& target);

// Writers fill a fixed buffer of 64 characters that must also hold the terminating zero. The unit
// is not theirs to supply, as the row carries it separately as its label.
void showBypass(const ParameterDescriptor& row, const ParameterTarget& target, char separator,
                DisplayText& out);
void showChannel(const ParameterDescriptor& row, const ParameterTarget& target, char separator,
                 DisplayText& out);
// Depends on row.choices, which only the status mode row fills; a further row that names this
// writer needs one text for each setting, that is steps + 1 of them.
void showChoice(const ParameterDescriptor& row, const ParameterTarget& target, char separator,
                DisplayText& out);
void showMessageRate(const ParameterDescriptor& row, const ParameterTarget& target, char separator,
                     DisplayText& out);
void showRangeMax(const ParameterDescriptor& row, const ParameterTarget& target, char separator,
                  DisplayText& out);
// Only range min uses this one; range max and lfo amp share its applier and its label but have
// writers of their own.
void showPercent(const ParameterDescriptor& row, const ParameterTarget& target, char separator,
                 DisplayText& out);
void showMilliseconds(const ParameterDescriptor& row, const ParameterTarget& target, char separator,
                      DisplayText& out);
void showController(const ParameterDescriptor& row, const ParameterTarget& target, char separator,
                    DisplayText& out);
void showPolyphony(const ParameterDescriptor& row, const ParameterTarget& target, char separator,
                   DisplayText& out);
void showVelocity(const ParameterDescriptor& row, const ParameterTarget& target, char separator,
                  DisplayText& out);
void showScaleNote(const ParameterDescriptor& row, const ParameterTarget& target, char separator,
                   DisplayText& out);
void showShift(const ParameterDescriptor& row, const ParameterTarget& target, char separator,
               DisplayText& out);
void showNoteThreshold(const ParameterDescriptor& row, const ParameterTarget& target,
                       char separator, DisplayText& out);
void showLfoSweep(const ParameterDescriptor& row, const ParameterTarget& target, char separator,
                  DisplayText& out);
void showLfoAmplitude(const ParameterDescriptor& row, const ParameterTarget& target, char separator,
                      DisplayText& out);
void showLfoFrequency(const ParameterDescriptor& row, const ParameterTarget& target, char separator,
                      DisplayText& out);
void showLfoWaveform(const ParameterDescriptor& row, const ParameterTarget& target, char separator,
                     DisplayText& out);
void showLfoPhase(const ParameterDescriptor& row, const ParameterTarget& target, char separator,
                  DisplayText& out);
// Serves both device rows. The target's deviceName takes the buffer size and keeps room for the
// zero, so a long device name is cut, not written past the end.
void showDevice(const ParameterDescriptor& row, const ParameterTarget& target, char separator,
                DisplayText& out);
void showDeviceEnabled(const ParameterDescriptor& row, const ParameterTarget& target,
                       char separator, DisplayText& out);
// Belongs to the output row, the one row without an applier: its stored value is written by the
// effect's meter() while audio runs, not by a parameter change.
void showLastMessage(const ParameterDescriptor& row, const ParameterTarget& target, char separator,
                     DisplayText& out);

} // namespace parameter_rules
