#include "converter/preset_table.h"

#include "converter/converter.h"
#include "parameters/parameter_mapping.h"

#include <cstring>

namespace {

// Status modes and scale switches, by their index among the choices.
constexpr double kController = 0;
constexpr double kPitchWheel = 3;
constexpr double kNote = 4;
constexpr double kOff = 0;
constexpr double kOn = 1;
// The resolution's upper bound: a message on every sample, at any sample rate.
constexpr double kEverySample = 192000;
// No preset sets a fraction of the sample rate, which alone depends on it.
constexpr double kAnySampleRate = 48000;

// Follows every hit within milliseconds: for drums. The range brings a level of 0.71 (-3 dB),
// the loudest hits of a mix, to 127.
// clang-format off
constexpr std::array kExpression = {
    PresetValue{"status_msg",      kController},
    PresetValue{"cc_msg",          11},
    PresetValue{"resolution",      250},
    PresetValue{"envelope_attack", 1},
    PresetValue{"envelope_decay",  100},
    PresetValue{"range_min",       0},
    PresetValue{"range_max",       140},
    PresetValue{"lfo_amp",         0},
};

// A level that rises in 300 ms and falls 40 dB in 500 ms reads a held note within two steps;
// 50 messages a second are plenty for a curve that slow. A sustained tone at -6 dBFS reads about
// 71, one at -1 dBFS 127.
constexpr std::array kExpressionSmooth = {
    PresetValue{"status_msg",      kController},
    PresetValue{"cc_msg",          11},
    PresetValue{"resolution",      50},
    PresetValue{"envelope_attack", 300},
    PresetValue{"envelope_decay",  500},
    PresetValue{"range_min",       0},
    PresetValue{"range_max",       200},
    PresetValue{"lfo_amp",         0},
};

constexpr std::array kModulation = {
    PresetValue{"status_msg",      kController},
    PresetValue{"cc_msg",          1},
    PresetValue{"resolution",      50},
    PresetValue{"envelope_attack", 300},
    PresetValue{"envelope_decay",  500},
    PresetValue{"range_min",       0},
    PresetValue{"range_max",       200},
    PresetValue{"lfo_amp",         0},
};

// Range min just above one half: only values just above it send the wheel's centre, 8192, in
// silence. A range scale of 1 brings a sustained tone at -1 dBFS to the top.
constexpr std::array kPitchBendUp = {
    PresetValue{"status_msg",      kPitchWheel},
    PresetValue{"resolution",      50},
    PresetValue{"envelope_attack", 300},
    PresetValue{"envelope_decay",  500},
    PresetValue{"range_min",       50.0046},
    PresetValue{"range_max",       100},
    PresetValue{"lfo_amp",         0},
};

// Range min lifts silence to just below the top of the range, so a level of (1 - 0.85) / 4 =
// 0.0375 (-28.5 dB) reaches the top note; the scale lets one pitch class through (g) and the
// threshold only its top note, 127 shifted to 103, so the note ends where the level falls to the
// next g below, 115: 0.0158 (-36 dB). Every sample is looked at.
constexpr std::array kLevelGate = {
    PresetValue{"status_msg",      kNote},
    PresetValue{"midi_channel",    10},
    PresetValue{"note_poliphony",  1},
    PresetValue{"note_velocity",   100},
    PresetValue{"shift",           -24},
    PresetValue{"note_threshold",  103},
    PresetValue{"resolution",      kEverySample},
    PresetValue{"envelope_attack", 1},
    PresetValue{"envelope_decay",  100},
    PresetValue{"lfo_amp",         0},
    PresetValue{"range_min",       85},
    PresetValue{"range_max",       400},
    PresetValue{"c",               kOff},
    PresetValue{"c_sharp",         kOff},
    PresetValue{"d",               kOff},
    PresetValue{"d_sharp",         kOff},
    PresetValue{"e",               kOff},
    PresetValue{"f",               kOff},
    PresetValue{"f_sharp",         kOff},
    PresetValue{"g",               kOn},
    PresetValue{"g_sharp",         kOff},
    PresetValue{"a",               kOff},
    PresetValue{"b",               kOff},
    PresetValue{"h",               kOff},
};

constexpr std::array kPresets = {
    Preset{"expression",
           "Loudness to expression (controller 11) for drums and other hits: quick, 0 in silence, "
           "127 on the loudest",
           kExpression, nullptr, nullptr},
    Preset{"expression-smooth",
           "Loudness to expression (controller 11) for sustained sounds: smooth, within 2 steps on "
           "a held note",
           kExpressionSmooth, nullptr, nullptr},
    Preset{"level-gate",
           "A level gate: one note, G7 (103) on channel 10, from about -29 dB until the level "
           "falls below about -36 dB",
           kLevelGate, "drum-notes",
           "The old name of level-gate, kept for scripts: it gates on the level, it does not find "
           "hits"},
    Preset{"modulation",
           "Loudness to the modulation wheel (controller 1) for sustained sounds, as smooth as "
           "expression-smooth",
           kModulation, nullptr, nullptr},
    Preset{"pitch-bend-up",
           "Loudness to pitch bend up for sustained sounds: the centre (8192) in silence, up to "
           "16383",
           kPitchBendUp, nullptr, nullptr},
};
// clang-format on

} // namespace

std::span<const Preset> presetTable() {
    return kPresets;
}

PresetValues presetHostValues(const Preset& preset) {
    PresetValues result;
    for (const ConverterRow& row : kConverterTable) {
        const ParameterDescription& description = row.description;
        result.values[static_cast<size_t>(description.index)] =
            isDeviceParameter(parameterAt(description.index)) ? 0.0f : description.hostDefault;
    }
    for (const PresetValue& value : preset.values) {
        bool found = false;
        for (const ConverterRow& row : kConverterTable) {
            if (std::strcmp(row.description.symbol, value.symbol) == 0) {
                result.values[static_cast<size_t>(row.description.index)] =
                    hostValue(row.description, value.plain, kAnySampleRate);
                found = true;
            }
        }
        if (!found && result.unknownSymbol.empty()) {
            result.unknownSymbol = value.symbol;
        }
    }
    return result;
}
