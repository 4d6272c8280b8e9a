/*
 * Builds at compile time the table that gives each converter parameter its texts, bounds, mapping
 * and default, and the rules that apply, read and show it. row() fills in the description; the
 * rules get the row back as their first argument, which lets one rule serve several rows. The core
 * finds a row by its position and presets find it by its symbol, so symbols must stay unique: a
 * preset value is written to every row whose symbol matches. The output row can do without an
 * apply rule because the core returns before applying a kOutputOnly row.
 */
#include "converter/converter.h"
#include "converter/converter_rules.h"
#include "parameters/controller_names.h"

namespace {

using namespace converter_rules;

// A text's position is the plain value of status_msg, so the order is fixed: the presets choose
// "cc message" with 0, "pitch wheel" with 3 and "note" with 4. The row's bounds 0 to 4 are written
// by hand, so a sixth mode would need an upper bound of 5 as well.
constexpr std::array<const char*, 5> kStatusModeNames = {
    "cc message", "program change", "channel aftertouch", "pitch wheel", "note",
};
// False must come first: the position is the toggle's plain value, and presets write 0 for off and
// 1 for on.
constexpr std::array<const char*, 2> kFlagNames = {"False", "True"};
// Has to follow the order of TLFO::kWaveformNames, as one index picks from both lists. A list
// longer than kWaveformCount does not compile, but a shorter one does and ends in null pointers.
// The bounds 0 to 8 in the row of lfo_waveform cover these nine words, "white noise" being 8.
constexpr std::array<const char*, TLFO::kWaveformCount> kWaveformWords = {
    "sine",     "rectified sine", "bounce", "triangle sine", "triangle",
    "saw down", "saw up",         "square", "white noise",
};

// Only 1 has a name; for 2 to 24, the rest of the row's range, null means there is none. The row
// stores this function as a pointer, so its signature has to match the valueName argument of
// row(). The text is a literal and stays valid after the call.
const char* polyphonyName(int32_t polyphony) {
    return polyphony == 1 ? "mono" : nullptr;
}

// The default for both lists in row(). Rows that need a later argument, such as controllerName or
// kOpensDevice, still have to write it out, since C++ lets arguments be left out only from the
// end.
constexpr std::span<const char* const> kNone{};
// Used by every M::toggle row. The spans own nothing, they point at the arrays above, which
// therefore need static storage; a constexpr span over a local array would not compile.
constexpr std::span<const char* const> kFlags{kFlagNames};
constexpr std::span<const char* const> kModes{kStatusModeNames};
constexpr std::span<const char* const> kWaves{TLFO::kWaveformNames};
// Given only to the lfo_waveform row, as its words next to the choices in kWaves.
constexpr std::span<const char* const> kWaveWords{kWaveformWords};

// One message every 128 seconds, 0.0078125 Hz. The 1.0 matters: 1 / 128 would be an integer
// division and give 0.
constexpr double kSlowestMessageRate = 1.0 / 128;
// A message on every sample: a host value of 1 stands for it at any sample rate.
constexpr double kFastestMessageRate = 192000.0;

using M = Mapping;
using U = Unit;
using P = Parameter;

// The row of a parameter: its index comes from the enumeration.
constexpr ParameterDescription
row(P p, const char* symbol, const char* name, const char* label, const char* alsoWritten, U unit,
    M mapping, double lower, double upper, float hostDefault,
    std::span<const char* const> choices = kNone, std::span<const char* const> words = kNone,
    const char* (*valueName)(int32_t) = nullptr, uint8_t flags = kNoFlags) {
    // The values are matched by position, so their order has to follow the fields of
    // ParameterDescription. The bounds are in the plain unit, but hostDefault is on the host's
    // 0..1 scale: range_max runs linearly from 0 to 400, so its 0.25 stands for 100 percent. A
    // plain 100 in its place would be limited to 1 when the program is selected, which is 400
    // percent. Presets also start from hostDefault, except for the device parameters, which they
    // set to 0.
    return {indexOf(p), symbol, name,        label,   alsoWritten, unit,      mapping,
            lower,      upper,  hostDefault, choices, words,       valueName, flags};
}

} // namespace

// clang-format off
constexpr std::array<ConverterRow, kParameterCount> kConverterTable = {{
    // parameter         symbol                name                 label    also written      unit              mapping                  lower                upper                default  choices  words      named            flags
    {row(P::bypass,         "bypass",          "bypass",            "",      nullptr,          U::none,          M::toggle,               0,                   1,                   0.0f,   kFlags),                                          applyBypass,           readBypass,        showBypass},
    {row(P::midiChannel,    "midi_channel",    "midi channel",      " # ",   nullptr,          U::channel,       M::stepped,              1,                   16,                  0.0f),                                                     applyMidiChannel,      readMidiChannel,   showStoredWhole},
    {row(P::statusMode,     "status_msg",      "status msg",        "",      nullptr,          U::none,          M::choice,               0,                   4,                   0.0f,   kModes),                                          applyStatusMode,       readStatusMode,    showStoredWhole},
    {row(P::resolution,     "resolution",      "resolution",        " hz ",  nullptr,          U::hertz,         M::messageRate,          kSlowestMessageRate, kFastestMessageRate, 0.99f),                                                    applyResolution,       readStored,        showMessageRate},
    {row(P::rangeMax,       "range_max",       "range max",         " % ",   nullptr,          U::percent,       M::linear,               0,                   400,                 0.25f),                                                    applyRange,            readStored,        showRangeMax},
    {row(P::rangeMin,       "range_min",       "range min",         " % ",   nullptr,          U::percent,       M::linear,               0,                   100,                 0.0f),                                                     applyRange,            readStored,        showStoredNumber},
    {row(P::envelopeAttack, "envelope_attack", "envelope attack",   " ms ",  nullptr,          U::milliseconds,  M::linear,               0,                   1000,                0.01f),                                                    applyEnvelopeTime,     readStored,        showStoredNumber},
    {row(P::envelopeDecay,  "envelope_decay",  "envelope decay",    " ms ",  nullptr,          U::milliseconds,  M::linear,               0,                   1000,                0.03f),                                                    applyEnvelopeTime,     readStored,        showStoredNumber},
    {row(P::controllerNumber, "cc_msg",        "cc msg",            " # ",   "controller",     U::none,          M::stepped,              0,                   127,                 0.0f,   kNone,   kNone,     controllerName, kNumberedNames), applyControllerNumber, readQuantized,     showStoredWhole},
    {row(P::notePolyphony,  "note_poliphony",  "note poliphony",    "",      "note polyphony|note_polyphony|polyphony", U::none, M::stepped, 1,              24,                  0.0f,   kNone,   kNone,     polyphonyName),          applyPolyphony,        readPolyphony,     showPolyphony},
    {row(P::noteVelocity,   "note_velocity",   "note velocity",     "",      "velocity",       U::none,          M::stepped,              1,                   127,                 1.0f),                                                     applyVelocity,         readQuantized,     showStoredWhole},
    {row(P::noteC,          "c",               "c",                 "",      nullptr,          U::none,          M::toggle,               0,                   1,                   0.0f,   kFlags),                                          applyScaleNote,        readScaleNote,     showScaleNote},
    {row(P::noteCSharp,     "c_sharp",         "c#",                "",      "db",             U::none,          M::toggle,               0,                   1,                   0.0f,   kFlags),                                          applyScaleNote,        readScaleNote,     showScaleNote},
    {row(P::noteD,          "d",               "d",                 "",      nullptr,          U::none,          M::toggle,               0,                   1,                   0.0f,   kFlags),                                          applyScaleNote,        readScaleNote,     showScaleNote},
    {row(P::noteDSharp,     "d_sharp",         "d#",                "",      "eb",             U::none,          M::toggle,               0,                   1,                   1.0f,   kFlags),                                          applyScaleNote,        readScaleNote,     showScaleNote},
    {row(P::noteE,          "e",               "e",                 "",      nullptr,          U::none,          M::toggle,               0,                   1,                   0.0f,   kFlags),                                          applyScaleNote,        readScaleNote,     showScaleNote},
    {row(P::noteF,          "f",               "f",                 "",      nullptr,          U::none,          M::toggle,               0,                   1,                   1.0f,   kFlags),                                          applyScaleNote,        readScaleNote,     showScaleNote},
    {row(P::noteFSharp,     "f_sharp",         "f#",                "",      "gb",             U::none,          M::toggle,               0,                   1,                   0.0f,   kFlags),                                          applyScaleNote,        readScaleNote,     showScaleNote},
    {row(P::noteG,          "g",               "g",                 "",      nullptr,          U::none,          M::toggle,               0,                   1,                   1.0f,   kFlags),                                          applyScaleNote,        readScaleNote,     showScaleNote},
    {row(P::noteGSharp,     "g_sharp",         "g#",                "",      "ab",             U::none,          M::toggle,               0,                   1,                   1.0f,   kFlags),                                          applyScaleNote,        readScaleNote,     showScaleNote},
    {row(P::noteA,          "a",               "a",                 "",      nullptr,          U::none,          M::toggle,               0,                   1,                   0.0f,   kFlags),                                          applyScaleNote,        readScaleNote,     showScaleNote},
    // German letters: "b" is A sharp or B flat, "h" is B.
    {row(P::noteASharp,     "b",               "b",                 "",      "a#|bb",          U::none,          M::toggle,               0,                   1,                   0.0f,   kFlags),                                          applyScaleNote,        readScaleNote,     showScaleNote},
    {row(P::noteB,          "h",               "h",                 "",      nullptr,          U::none,          M::toggle,               0,                   1,                   0.0f,   kFlags),                                          applyScaleNote,        readScaleNote,     showScaleNote},
    {row(P::shift,          "shift",           "shift",             "",      nullptr,          U::semitones,     M::stepped,              -24,                 24,                  0.5f),                                                     applyShift,            readStored,        showShift},
    {row(P::noteThreshold,  "note_threshold",  "note threshold",    "",      nullptr,          U::midiNote,      M::squared,              0,                   127,                 0.2f),                                                     applyNoteThreshold,    readStored,        showNoteThreshold},
    {row(P::lfoSweep,       "lfo_sweep",       "lfo sweep",         " sec ", nullptr,          U::seconds,       M::linear,               0,                   10,                  0.02f),                                                    applyLfoSweep,         readLfoSweep,      showStoredNumber},
    {row(P::lfoAmplitude,   "lfo_amp",         "lfo amp",           " % ",   "lfo amplitude",  U::percent,       M::linear,               0,                   100,                 0.0f),                                                     applyRange,            readStored,        showLfoAmplitude},
    {row(P::lfoFrequency,   "lfo_freq",        "lfo freq",          " hz ",  "lfo frequency",  U::hertz,         M::fractionOfSampleRate, 0,                   0.5,                 0.0f),                                                     applyLfoFrequency,     readStored,        showLfoFrequency},
    {row(P::lfoWaveform,    "lfo_waveform",    "lfo waveform",      "",      nullptr,          U::none,          M::choice,               0,                   8,                   0.0f,   kWaves,  kWaveWords),                             applyLfoWaveform,      readLfoWaveform,   showLfoWaveform},
    {row(P::lfoPhase,       "lfo_phase",       "lfo phase",         "",      nullptr,          U::percent,       M::linear,               0,                   100,                 0.5f),                                                     applyLfoPhase,         readLfoPhase,      showLfoPhase},
    {row(P::inputDevice,    "midi_input_device", "midi input device", "",    nullptr,          U::none,          M::linear,               0,                   1,                   0.0f,   kNone,   kNone,     nullptr,        kOpensDevice), applyDevice,           readDevice,        showDevice},
    {row(P::inputEnabled,   "midi_input",      "midi input?",       "",      nullptr,          U::none,          M::toggle,               0,                   1,                   0.0f,   kFlags,  kNone,     nullptr,        kOpensDevice), applyDeviceEnabled,    readDeviceEnabled, showDeviceEnabled},
    {row(P::outputDevice,   "output_device",   "output device",     "",      nullptr,          U::none,          M::linear,               0,                   1,                   0.0f,   kNone,   kNone,     nullptr,        kOpensDevice), applyDevice,           readDevice,        showDevice},
    {row(P::outputEnabled,  "midi_output",     "midi output?",      "",      nullptr,          U::none,          M::toggle,               0,                   1,                   0.0f,   kFlags,  kNone,     nullptr,        kOpensDevice), applyDeviceEnabled,    readDeviceEnabled, showDeviceEnabled},
    {row(P::output,         "output",          "output",            "",      nullptr,          U::none,          M::linear,               0,                   1,                   0.0f,   kNone,   kNone,     nullptr,        kOutputOnly),  nullptr,               readQuantized,     showLastMessage},
}};
// clang-format on

// Every row stands at the index of its parameter.
static_assert([] {
    // The core uses a row's position as its parameter index, for stored values, programs and MIDI
    // control alike, while the presets use description.index; the two must agree. If the rows of
    // lfo_sweep and lfo_amp changed places, position 25 would hold index 26 and the build would
    // stop here.
    for (int32_t i = 0; i < kParameterCount; ++i) {
        // A parameter added in the middle of the enumeration without a row of its own is caught
        // too, as each later row then carries an index one above its position.
        if (kConverterTable[static_cast<size_t>(i)].description.index != i) {
            return false;
        }
    }
    // Getting this far means that each of the 35 indices occurs exactly once, so no parameter
    // lacks a row and no two rows share one. Nothing else is checked: bounds, defaults and rules
    // that do not fit together still compile.
    return true;
}());
