// The command line as the user wrote it, checked for form; whether names and values exist is
// only known once the plug-in is loaded.
#pragma once

#include "render/parameter_settings.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorbel::render {

// Which channel of the input the plug-in hears: a 1-based channel number, or the average of all.
struct InputChannel {
    bool mix = false;
    int number = 1;
    bool operator==(const InputChannel&) const = default;
};

// What hosts commonly use: every message carries its sample within the block, so the size
// changes nothing of the result.
constexpr int kDefaultBlockSize = 512;
constexpr int kLargestBlock = 65536;

// Beats per minute a MIDI file's tempo event can carry: its quarter note lasts at most 2^24 - 1
// microseconds.
constexpr double kSlowestTempo = 4;
constexpr double kFastestTempo = 999;
constexpr double kDefaultTempo = 120;
// A file's ticks per quarter note are a positive 15-bit number.
constexpr int kMostTicksPerQuarter = 32767;
// How a message's time is found, in the words of --help and of the summary.
inline constexpr const char* kMessageTiming =
    "a message is placed at its block's start plus the offset the plug-in gives it";

// The file name that stands for standard input (as the input) or standard output (as -o or
// --plot).
inline constexpr const char* kStandardStream = "-";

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
    // The effect a preset's program file was written for, when it is one.
    std::optional<int32_t> presetEffectId;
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
    // Replace outputs that are read-only.
    bool force = false;
    bool help = false;
    bool version = false;
    bool operator==(const RenderOptions&) const = default;
};

// Throws UsageError for anything malformed or contradictory.
RenderOptions parseOptions(std::span<const std::string> args);

// Where the MIDI file of an input goes when no -o names it: NAME.mid in the -d folder, or beside
// the input.
std::string defaultOutputFor(const std::string& input, const std::string& outputFolder);

std::string usageText();

// "vorbel-render 1.0".
std::string versionText();

} // namespace vorbel::render
