// The command line as the user wrote it, checked for form; whether names and values exist is
// only known once the plug-in is loaded.
#pragma once

#include "render/parameter_settings.h"

#include <optional>
#include <span>
#include <string>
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

// How a message's time is found, in the words of --help and of the summary.
inline constexpr const char* kMessageTiming =
    "a message is placed at its block's start plus the offset the plug-in gives it";

// The file name that stands for standard input (as the input) or standard output (as -o or
// --plot).
inline constexpr const char* kStandardStream = "-";

struct RenderOptions {
    std::string input;
    std::string output;
    std::string plot;
    std::string plugin;
    std::optional<int> program;
    std::vector<ParameterSetting> settings;
    InputChannel channel;
    int blockSize = kDefaultBlockSize;
    bool dump = false;
    bool list = false;
    // Replace outputs that are read-only.
    bool force = false;
    bool help = false;
    bool version = false;
    bool operator==(const RenderOptions&) const = default;
};

// Throws UsageError for anything malformed or contradictory.
RenderOptions parseOptions(std::span<const std::string> args);

std::string usageText();

// "vorbel-render 1.0".
std::string versionText();

} // namespace vorbel::render
