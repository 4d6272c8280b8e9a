// Settings as people write them: a parameter by its symbol, its name or another spelling of it,
// or its index; a value as a number in the parameter's unit with or without the unit ("30ms",
// "0.03 s", "250hz", "1.5 kHz", "-6 dB" for a percentage), a note name for a note ("C3", "A#2",
// "Bb-1"), or one of the texts of a choice, a toggle or a named value. A parameter's other
// spellings (ParameterDescription::alsoWritten) are separated by "|". A misspelt name or text
// gets a "did you mean" in the error.
#pragma once

#include "parameters/parameter_description.h"

#include <span>
#include <string>
#include <string_view>

// The octave numbering of note names: note 0 is C-1, middle C (note 60) C4.
inline constexpr int32_t kOctaveOfNoteZero = -1;

struct FoundParameter {
    // -1 when there is none; then `error` says why, with what the name may have meant.
    int32_t index = -1;
    std::string error;
};
FoundParameter findParameter(const ParameterTableView& table, std::string_view written);

struct WrittenValue {
    float hostValue = 0.0f;
    // Empty when the value was read; otherwise why not, naming what is allowed.
    std::string error;
};
// sampleRate serves the fraction of the sample rate.
WrittenValue readWrittenValue(const ParameterDescription& row, std::string_view written,
                              double sampleRate);

// The plain value as a setting writes it, which readWrittenValue takes back: a choice's text, a
// named value's name, a whole number, or a number with its unit symbol.
std::string writtenText(const ParameterDescription& row, double plain);

// "; did you mean "x"?" for the candidate that a slip of the keyboard (up to two letters added,
// left out or changed, in any case) turns the written text into; empty when none is that near.
std::string didYouMean(std::string_view written, std::span<const std::string_view> candidates);

// The text without the blanks around it.
std::string_view withoutBlanks(std::string_view text);

// The note name of a MIDI note: 60 "C3", 61 "C#3".
std::string noteName(int32_t note);
