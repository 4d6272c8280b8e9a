// The command line as the user wrote it, checked for form; whether names and values exist is
// only known once the plug-in is loaded.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vorbel::render {

struct ParameterSetting {
    std::string name;
    std::string value;
    bool operator==(const ParameterSetting&) const = default;
};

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
    bool help = false;
    bool operator==(const RenderOptions&) const = default;
};

// Throws UsageError for anything malformed or contradictory.
RenderOptions parseOptions(std::span<const std::string> args);

std::string usageText();

} // namespace vorbel::render
