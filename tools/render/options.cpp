#include "render/options.h"

#include "render/render_error.h"

#include "loader/tool_version.h"

#include <charconv>
#include <filesystem>
#include <string_view>

namespace vorbel::render {

namespace {

// libsndfile reads no file with more.
constexpr int kMostInputChannels = 1024;

int parseInteger(std::string_view option, std::string_view text, int lowest, int highest) {
    int number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size() || number < lowest ||
        number > highest) {
        throw UsageError(std::string(option) + " " + std::string(text) +
                         ": expected a whole number from " + std::to_string(lowest) + " to " +
                         std::to_string(highest));
    }
    return number;
}

void setChannel(RenderOptions& options, std::string_view text) {
    if (text == "mix") {
        options.channel = {true, 1};
        return;
    }
    options.channel = {false, parseInteger("--channel", text, 1, kMostInputChannels)};
}

// Which programs exist is the plug-in's to say, so any whole number passes here.
void setProgram(RenderOptions& options, std::string_view text) {
    int number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size()) {
        throw UsageError("--program " + std::string(text) + ": expected a program number");
    }
    options.program = number;
}

void addSetting(RenderOptions& options, std::string_view text) {
    options.settings.push_back(parseSetting(text, false));
}

void addRawSetting(RenderOptions& options, std::string_view text) {
    options.settings.push_back(parseSetting(text, true));
}

struct KnownOption {
    std::string_view longName;
    std::string_view shortName;
    bool takesValue;
    void (*apply)(RenderOptions& options, std::string_view value);
};

const KnownOption kOptions[] = {
    {"--output", "-o", true, [](RenderOptions& o, std::string_view v) { o.output = v; }},
    {"--plot", "", true, [](RenderOptions& o, std::string_view v) { o.plot = v; }},
    {"--plugin", "", true, [](RenderOptions& o, std::string_view v) { o.plugin = v; }},
    {"--program", "", true, setProgram},
    {"--set", "", true, addSetting},
    {"--raw", "", true, addRawSetting},
    {"--channel", "", true, setChannel},
    {"--block", "", true,
     [](RenderOptions& o, std::string_view v) {
         o.blockSize = parseInteger("--block", v, 1, kLargestBlock);
     }},
    {"--dump", "", false, [](RenderOptions& o, std::string_view) { o.dump = true; }},
    {"--list", "", false, [](RenderOptions& o, std::string_view) { o.list = true; }},
    {"--force", "-f", false, [](RenderOptions& o, std::string_view) { o.force = true; }},
    {"--help", "-h", false, [](RenderOptions& o, std::string_view) { o.help = true; }},
    {"--version", "", false, [](RenderOptions& o, std::string_view) { o.version = true; }},
};

const KnownOption* findOption(std::string_view name) {
    for (const KnownOption& known : kOptions) {
        if (name == known.longName || (!known.shortName.empty() && name == known.shortName)) {
            return &known;
        }
    }
    return nullptr;
}

void addInput(RenderOptions& options, const std::string& argument) {
    if (!options.input.empty()) {
        throw UsageError("more than one input file: " + options.input + " and " + argument);
    }
    options.input = argument;
}

bool samePath(const std::string& a, const std::string& b) {
    return std::filesystem::path(a).lexically_normal() ==
           std::filesystem::path(b).lexically_normal();
}

void checkCombination(const RenderOptions& options) {
    const bool writesSomething = !options.output.empty() || !options.plot.empty() || options.dump;
    if (options.input.empty()) {
        if (!options.list) {
            throw UsageError("no input file given (try --help)");
        }
        if (writesSomething) {
            throw UsageError("-o, --plot and --dump need an input file");
        }
        return;
    }
    if (!writesSomething && !options.list) {
        throw UsageError("nothing to write: give -o FILE.mid, --plot FILE.svg or --dump");
    }
    const int toStandardOutput = (options.output == kStandardStream ? 1 : 0) +
                                 (options.plot == kStandardStream ? 1 : 0) + (options.dump ? 1 : 0);
    if (toStandardOutput > 1) {
        throw UsageError("-o -, --plot - and --dump all write to standard output; give all but "
                         "one of them a file");
    }
    if (!options.output.empty() && !options.plot.empty() &&
        samePath(options.output, options.plot)) {
        throw UsageError("-o and --plot name the same file: " + options.output);
    }
}

} // namespace

RenderOptions parseOptions(std::span<const std::string> args) {
    RenderOptions options;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& argument = args[i];
        if (optionsEnded || argument == "-" || argument.empty() || argument[0] != '-') {
            addInput(options, argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        const size_t equals = argument.find('=');
        const bool inlineValue = argument.starts_with("--") && equals != std::string::npos;
        const std::string name = inlineValue ? argument.substr(0, equals) : argument;
        const KnownOption* known = findOption(name);
        if (known == nullptr) {
            throw UsageError("unknown option " + name + " (try --help)");
        }
        if (!known->takesValue) {
            if (inlineValue) {
                throw UsageError(name + " takes no value");
            }
            known->apply(options, {});
            continue;
        }
        if (inlineValue) {
            known->apply(options, std::string_view(argument).substr(equals + 1));
            continue;
        }
        if (i + 1 == args.size()) {
            throw UsageError(name + " needs a value");
        }
        known->apply(options, args[++i]);
    }
    if (!options.help && !options.version) {
        checkCombination(options);
    }
    return options;
}

std::string usageText() {
    return std::string(R"(Usage: vorbel-render INPUT -o OUTPUT.mid [options]
       vorbel-render --list [INPUT] [settings]

Converts an audio file into a Standard MIDI File with the vorbel plug-in, exactly as a host
would run it, and prints a summary of what the plug-in sent. INPUT "-" is standard input.

Output:
  -o, --output FILE.mid   write the messages as a Standard MIDI File (format 0); "-" sends it
                          to standard output, and the summary goes to standard error
  --plot FILE.svg         draw the input level and the messages on one time axis ("-" as -o)
  --dump                  print every message: time in seconds, bytes, meaning
  --list                  print the parameters after the settings are applied
  -f, --force             replace an output file even when it is read-only

Settings, applied in this order:
  --program N             select program N of the plug-in first
  --set NAME=VALUE        set a parameter; NAME as the plug-in shows it ("status msg") or its
                          index; VALUE as the plug-in shows it, in its unit: a text ("note",
                          "saw up", "[11] Expression Controller", "11") or a number
                          ("resolution=99.5", "99.5hz", "envelope decay=30ms", "range max=200%").
                          A number is set to the nearest the plug-in shows, with a warning
                          when that differs. Everything --list prints is taken back. Repeatable.
  --raw NAME=VALUE        set a parameter to the host value VALUE, a number from 0 to 1

Input:
  --channel N|mix         the channel the plug-in hears (default 1), or the average of all
  --block N               samples per processing block (default )") +
           std::to_string(kDefaultBlockSize) + R"(); every message keeps
                          the sample it was produced at, whatever the block
  --plugin PATH           the plug-in library (default: vorbel.so next to this program or in
                          the folder above)

Times: )" + kMessageTiming +
           R"(.

Messages that the plug-in sends while it is opened and the settings are applied, before any
audio, answer the set-up, not the input: they are left out of the file and counted in the
summary. The all-notes-off it sends when it is closed comes last, at the end of the input.

  -h, --help              print this and stop
  --version               print the version and stop

Exit status: 0 done, 1 a file or the plug-in failed, 2 wrong usage, 128 + N stopped by signal N
(130 interrupted, 143 terminated, 129 hung up).
)";
}

std::string versionText() {
    return std::string("vorbel-render ") + kToolVersion;
}

} // namespace vorbel::render
