/*
 * Holds the constant table that ties each parameter to its texts, its default and its functions,
 * along with the lookups that hand those texts to the host. Readers of the table index it directly
 * by parameter number, so the order of the rows is part of its contract and is checked at compile
 * time. The functions named in a row receive that same row, which lets one function serve several
 * parameters. Lookups with a foreign index fall back to an empty text, and copyText then moves a
 * text into a host buffer under a length limit.
 */
#include "parameters/parameter_table.h"

#include "parameters/parameter_rules.h"

#include <cstring>

namespace {

using namespace parameter_rules;

// The position of a name is the setting it stands for: with 4 steps, a value of 0.5 is setting 2,
// "channel aftertouch". Five names need exactly 4 steps in the row, so both have to change
// together. The row keeps only a span over this array, which works because the array lives as long
// as the program.
constexpr std::array<const char*, 5> kStatusModeNames = {
    "cc message", "program change", "channel aftertouch", "pitch wheel", "note",
};

} // namespace

// clang-format off
constexpr std::array<ParameterDescriptor, kParameterCount> kParameterTable = {{
    // parameter                 name                 label    default steps choices           apply                  read             show
    {Parameter::bypass,          "bypass",            "",      0.0f,  1,  {},               applyBypass,           readBypass,      showBypass},
    {Parameter::midiChannel,     "midi channel",      " # ",   0.0f,  15, {},               applyMidiChannel,      readMidiChannel, showChannel},
    {Parameter::statusMode,      "status msg",        "",      0.0f,  4,  kStatusModeNames, applyStatusMode,       readStatusMode,  showChoice},
    {Parameter::resolution,      "resolution",        " hz ",  0.99f, 0,  {},               applyResolution,       readStored,      showMessageRate},
    {Parameter::rangeMax,        "range max",         " % ",   0.25f, 0,  {},               applyRange,            readStored,      showRangeMax},
    {Parameter::rangeMin,        "range min",         " % ",   0.0f,  0,  {},               applyRange,            readStored,      showPercent},
    {Parameter::envelopeAttack,  "envelope attack",   " ms ",  0.01f, 0,  {},               applyAttack,           readStored,      showMilliseconds},
    {Parameter::envelopeDecay,   "envelope decay",    " ms ",  0.03f, 0,  {},               applyDecay,            readStored,      showMilliseconds},
    {Parameter::controllerNumber,"cc msg",            " # ",   0.0f,  127,{},               applyControllerNumber, readQuantized,   showController},
    {Parameter::notePolyphony,   "note poliphony",    "",      0.0f,  23, {},               applyPolyphony,        readPolyphony,   showPolyphony},
    {Parameter::noteVelocity,    "note velocity",     "",      1.0f,  126,{},               applyVelocity,         readQuantized,   showVelocity},
    {Parameter::noteC,           "c",                 "",      0.0f,  1,  {},               applyScaleNote,        readScaleNote,   showScaleNote},
    {Parameter::noteCSharp,      "c#",                "",      0.0f,  1,  {},               applyScaleNote,        readScaleNote,   showScaleNote},
    {Parameter::noteD,           "d",                 "",      0.0f,  1,  {},               applyScaleNote,        readScaleNote,   showScaleNote},
    {Parameter::noteDSharp,      "d#",                "",      1.0f,  1,  {},               applyScaleNote,        readScaleNote,   showScaleNote},
    {Parameter::noteE,           "e",                 "",      0.0f,  1,  {},               applyScaleNote,        readScaleNote,   showScaleNote},
    {Parameter::noteF,           "f",                 "",      1.0f,  1,  {},               applyScaleNote,        readScaleNote,   showScaleNote},
    {Parameter::noteFSharp,      "f#",                "",      0.0f,  1,  {},               applyScaleNote,        readScaleNote,   showScaleNote},
    {Parameter::noteG,           "g",                 "",      1.0f,  1,  {},               applyScaleNote,        readScaleNote,   showScaleNote},
    {Parameter::noteGSharp,      "g#",                "",      1.0f,  1,  {},               applyScaleNote,        readScaleNote,   showScaleNote},
    {Parameter::noteA,           "a",                 "",      0.0f,  1,  {},               applyScaleNote,        readScaleNote,   showScaleNote},
    {Parameter::noteASharp,      "b",                 "",      0.0f,  1,  {},               applyScaleNote,        readScaleNote,   showScaleNote},
    {Parameter::noteB,           "h",                 "",      0.0f,  1,  {},               applyScaleNote,        readScaleNote,   showScaleNote},
    {Parameter::shift,           "shift",             "",      0.5f,  48, {},               applyShift,            readStored,      showShift},
    {Parameter::noteThreshold,   "note threshold",    "",      0.2f,  0,  {},               applyNoteThreshold,    readStored,      showNoteThreshold},
    {Parameter::lfoSweep,        "lfo sweep",         " sec ", 0.02f, 0,  {},               applyLfoSweep,         readLfoSweep,    showLfoSweep},
    {Parameter::lfoAmplitude,    "lfo amp",           " % ",   0.0f,  0,  {},               applyRange,            readStored,      showLfoAmplitude},
    {Parameter::lfoFrequency,    "lfo freq",          " hz ",  0.0f,  0,  {},               applyLfoFrequency,     readStored,      showLfoFrequency},
    {Parameter::lfoWaveform,     "lfo waveform",      "",      0.0f,  8,  {},               applyLfoWaveform,      readLfoWaveform, showLfoWaveform},
    {Parameter::lfoPhase,        "lfo phase",         "",      0.5f,  0,  {},               applyLfoPhase,         readLfoPhase,    showLfoPhase},
    {Parameter::inputDevice,     "midi input device", "",      0.0f,  0,  {},               applyDevice,           readDevice,      showDevice},
    {Parameter::inputEnabled,    "midi input?",       "",      0.0f,  1,  {},               applyDeviceEnabled,    readDeviceEnabled, showDeviceEnabled},
    {Parameter::outputDevice,    "output device",     "",      0.0f,  0,  {},               applyDevice,           readDevice,      showDevice},
    {Parameter::outputEnabled,   "midi output?",      "",      0.0f,  1,  {},               applyDeviceEnabled,    readDeviceEnabled, showDeviceEnabled},
    {Parameter::output,          "output",            "",      0.0f,  0,  {},               nullptr,               readQuantized,   showLastMessage},
}};

// Hosts of the first plug-in generation ask for labels past the parameter count.
constexpr std::array<const char*, 5> kLabelsBeyondTable = {
    " ms ", " ms ", " hz ", " hz ", " bass .. treble ",
};
// clang-format on

// Every row stands at the index of its parameter.
static_assert([] {
    // descriptorOf goes straight to the index without searching, so a misplaced row would silently
    // give a parameter the name, default and functions of another. Swapping the rows of "c" and
    // "c#", for instance, makes index 11 hold noteCSharp, and the build stops here.
    for (int32_t i = 0; i < kParameterCount; ++i) {
        if (indexOf(kParameterTable[i].parameter) != i) {
            return false;
        }
    }
    return true;
}());

// Takes any index, negative ones included, and gives a literal that the caller neither frees nor
// changes. The result is never null, so it can go straight into copyText.
const char* parameterLabel(int32_t index) {
    if (isParameterIndex(index)) {
        return kParameterTable[index].label;
    }
    // Compared before subtracting, which could overflow for the most negative indices.
    if (index >= kParameterCount &&
        index - kParameterCount < static_cast<int32_t>(kLabelsBeyondTable.size())) {
        // With 35 parameters the extra labels answer indices 35 to 39: 35 gives the first " ms ",
        // 37 the first " hz " and 39 " bass .. treble ". Adding a parameter to the table moves
        // this whole window up by one.
        return kLabelsBeyondTable[index - kParameterCount];
    }
    // Reached by negative indices and by those from 40 upwards.
    return "";
}

// Unlike the labels, names end with the table: index 35 has a label but an empty name.
const char* parameterName(int32_t index) {
    return isParameterIndex(index) ? kParameterTable[index].name : "";
}

// The destination needs room for limit + 1 characters, because the zero comes on top of the limit.
// The limit must not be negative, since the cast to size_t would turn it into a huge length, and
// neither pointer may be null.
void copyText(char* destination, const char* text, int32_t limit) {
    // strnlen looks at no more than `limit` characters, so a long text is cut without being read
    // to its end. With a limit of 23, a text of 30 characters copies 23 and puts the zero at
    // position 23, filling 24 bytes.
    const size_t length = strnlen(text, static_cast<size_t>(limit));
    std::memcpy(destination, text, length);
    // The copied length leaves out the source's own zero, so it has to be written here, also for
    // an empty text. Anything behind it in the buffer keeps its old content.
    destination[length] = '\0';
}
