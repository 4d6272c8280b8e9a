// The command line as the user wrote it, checked for form; whether names and values exist is
// only known once the plug-in is loaded.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorbel::render {

struct ParameterSetting {
    std::string name;
    std::string value;
    // Where a setting that is not from the command line comes from ("preset FILE, line N").
    std::string origin = {};
    bool operator==(const ParameterSetting&) const = default;
};

// Which channel of the input the plug-in hears: a 1-based channel number, or the average of all.
struct InputChannel {
    bool mix = false;
    int number = 1;
    bool operator==(const InputChannel&) const = default;
};

// Small, because the plug-in sends its messages from inside a block without saying where in it.
constexpr int kDefaultBlockSize = 32;
constexpr int kLargestBlock = 65536;

// Beats per minute a MIDI file's tempo event can carry: its quarter note lasts at most 2^24 - 1
// microseconds.
constexpr double kSlowestTempo = 4;
constexpr double kFastestTempo = 999;
constexpr double kDefaultTempo = 120;
// A file's ticks per quarter note are a positive 15-bit number.
constexpr int kMostTicksPerQuarter = 32767;

struct RenderOptions {
    std::vector<std::string> inputs;
    std::string output;
    // -d: the folder that takes NAME.mid of every input; empty for beside each input.
    std::string outputFolder;
    std::string plot;
    std::string plugin;
    std::optional<int> program;
    // --preset: a preset's name or its file, applied after the program and before the settings.
    std::string preset;
    std::vector<ParameterSetting> settings;
    InputChannel channel;
    int blockSize = kDefaultBlockSize;
    double tempo = kDefaultTempo;
    // Ticks per quarter note; none for the default, which keeps every message within a
    // millisecond of its sample at the tempo.
    std::optional<int> ticksPerQuarter;
    // Files converted at once; none for one per processor core.
    std::optional<int> jobs;
    bool thin = false;
    bool dump = false;
    bool list = false;
    bool listPresets = false;
    bool help = false;
    bool operator==(const RenderOptions&) const = default;
};

// Throws UsageError for anything malformed or contradictory.
RenderOptions parseOptions(std::span<const std::string> args);

// NAME=VALUE split at the first "=". Throws UsageError starting with where when either is empty.
ParameterSetting parseSettingText(const std::string& where, std::string_view text);

// Where the MIDI file of an input goes when no -o names it: NAME.mid in the -d folder, or beside
// the input.
std::string defaultOutputFor(const std::string& input, const std::string& outputFolder);

std::string usageText();

} // namespace vorbel::render
