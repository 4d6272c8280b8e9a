/*
 * Turns the command line into RenderOptions, or throws UsageError at the first thing wrong.
 * parseOptions walks the arguments once, looks each option up in one table and lets the entry's
 * function store the value. Only after the walk are the options checked against each other,
 * because they may come in any order. For several inputs that check works out each MIDI file's
 * name with defaultOutputFor, the function callers also get. Paths are compared by their text,
 * without asking the disk.
 */
#include "render/options.h"

#include "parameters/written_value.h"

#include "render/render_error.h"

#include "loader/tool_version.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string_view>

namespace vorbel::render {

namespace {

// libsndfile reads no file with more.
constexpr int kMostInputChannels = 1024;
// More workers than this would only wait for the disk.
constexpr int kMostJobs = 1024;

// The whole text must be the number: "12x" leaves the x unread and is refused, as are an empty
// text, a leading space or plus sign, and a number too large for int. Both limits are allowed
// values.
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

double parseTempo(std::string_view text) {
    double tempo = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), tempo);
    // The comparisons are negated so that "nan", which from_chars accepts, is refused: NaN >= 4 is
    // false. Written as tempo < kSlowestTempo it would pass. "inf" fails at the upper limit.
    if (error != std::errc() || end != text.data() + text.size() || !(tempo >= kSlowestTempo) ||
        !(tempo <= kFastestTempo)) {
        char range[64];
        // %g gives "4 to 999"; std::to_string would print six decimals.
        std::snprintf(range, sizeof range, "%g to %g", kSlowestTempo, kFastestTempo);
        throw UsageError("--tempo " + std::string(text) + ": expected beats per minute from " +
                         range);
    }
    return tempo;
}

void setChannel(RenderOptions& options, std::string_view text) {
    if (text == "mix") {
        // The whole pair is replaced, so "--channel 3 --channel mix" leaves no 3 behind, and two
        // ways of asking for the mix compare equal.
        options.channel = {true, 1};
        return;
    }
    options.channel = {false, parseInteger("--channel", text, 1, kMostInputChannels)};
}

// Which programs exist is the plug-in's to say, so any whole number passes here.
void setProgram(RenderOptions& options, std::string_view text) {
    // Negative numbers pass too; only text that is no whole number, or one that does not fit an
    // int, is refused.
    int number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size()) {
        throw UsageError("--program " + std::string(text) + ": expected a program number");
    }
    options.program = number;
}

// Goes into the same list as --raw, so settings of both sorts keep the order in which they were
// written.
void addSetting(RenderOptions& options, std::string_view text) {
    options.settings.push_back(parseSetting(text, false));
}

void addRawSetting(RenderOptions& options, std::string_view text) {
    options.settings.push_back(parseSetting(text, true));
}

// An empty shortName means there is none. For an option without a value, apply is called with an
// empty text. It is a plain function pointer, so the lambdas in the table cannot capture anything.
struct KnownOption {
    std::string_view longName;
    std::string_view shortName;
    bool takesValue;
    void (*apply)(RenderOptions& options, std::string_view value);
};

// An entry here is enough for the parser and for the suggestion after a mistyped name; the help
// text is kept separately. Entries that assign let the last use win, while --set and --raw add to
// a list.
const KnownOption kOptions[] = {
    {"--output", "-o", true, [](RenderOptions& o, std::string_view v) { o.output = v; }},
    {"--plot", "", true, [](RenderOptions& o, std::string_view v) { o.plot = v; }},
    {"--plugin", "", true, [](RenderOptions& o, std::string_view v) { o.plugin = v; }},
    {"--program", "", true, setProgram},
    {"--output-folder", "-d", true,
     [](RenderOptions& o, std::string_view v) { o.outputFolder = v; }},
    {"--preset", "", true, [](RenderOptions& o, std::string_view v) { o.preset = v; }},
    {"--set", "", true, addSetting},
    {"--raw", "", true, addRawSetting},
    {"--channel", "", true, setChannel},
    {"--block", "", true,
     [](RenderOptions& o, std::string_view v) {
         o.blockSize = parseInteger("--block", v, 1, kLargestBlock);
     }},
    {"--tempo", "", true, [](RenderOptions& o, std::string_view v) { o.tempo = parseTempo(v); }},
    {"--ppq", "", true,
     [](RenderOptions& o, std::string_view v) {
         o.ticksPerQuarter = parseInteger("--ppq", v, 1, kMostTicksPerQuarter);
     }},
    {"--jobs", "-j", true,
     [](RenderOptions& o, std::string_view v) { o.jobs = parseInteger("-j", v, 1, kMostJobs); }},
    {"--thin", "", false, [](RenderOptions& o, std::string_view) { o.thin = true; }},
    {"--dump", "", false, [](RenderOptions& o, std::string_view) { o.dump = true; }},
    {"--list", "", false, [](RenderOptions& o, std::string_view) { o.list = true; }},
    {"--list-presets", "", false, [](RenderOptions& o, std::string_view) { o.listPresets = true; }},
    {"--force", "-f", false, [](RenderOptions& o, std::string_view) { o.force = true; }},
    {"--help", "-h", false, [](RenderOptions& o, std::string_view) { o.help = true; }},
    {"--version", "", false, [](RenderOptions& o, std::string_view) { o.version = true; }},
};

const KnownOption* findOption(std::string_view name) {
    for (const KnownOption& known : kOptions) {
        // The test for an empty short name keeps entries that have none from matching an empty
        // name.
        if (name == known.longName || (!known.shortName.empty() && name == known.shortName)) {
            return &known;
        }
    }
    return nullptr;
}

// "./out.mid" and "a/../out.mid" both become "out.mid". Working on the text alone means that
// neither file has to exist yet.
bool samePath(const std::string& a, const std::string& b) {
    return std::filesystem::path(a).lexically_normal() ==
           std::filesystem::path(b).lexically_normal();
}

// Two inputs must not end in one MIDI file: the second would replace the first.
void refuseSharedOutputs(const RenderOptions& options) {
    // Maps each output to the input that claimed it first; the pointers stay good because the
    // inputs do not change meanwhile. "song.wav" and "song.flac" clash on "song.mid", and with -d
    // so do "a/x.wav" and "b/x.wav". An input given twice is refused as well.
    std::map<std::string, const std::string*> writers;
    for (const std::string& input : options.inputs) {
        const std::string output =
            std::filesystem::path(defaultOutputFor(input, options.outputFolder))
                .lexically_normal()
                .string();
        // When the output is already taken, emplace changes nothing and returns the entry that is
        // there, which supplies the first input's name for the message.
        const auto [earlier, added] = writers.emplace(output, &input);
        if (!added) {
            throw UsageError(*earlier->second + " and " + input + " would both be written to " +
                             output);
        }
    }
}

// Expects at least two inputs. -o is refused before the outputs are compared, because that
// comparison reckons only with the default names.
void checkSeveralInputs(const RenderOptions& options) {
    for (const std::string& input : options.inputs) {
        if (input == kStandardStream) {
            throw UsageError("standard input (-) can only be the one input of a run");
        }
    }
    if (!options.output.empty()) {
        throw UsageError("-o names the file of one input; for " +
                         std::to_string(options.inputs.size()) +
                         " inputs give a folder with -d, or none to write each beside its input");
    }
    if (!options.plot.empty() || options.dump || options.list) {
        throw UsageError("--plot, --dump and --list take one input file");
    }
    refuseSharedOutputs(options);
}

// The number of inputs decides which rules apply: none will do only for a listing, several have
// their own check, and the rest concerns a single input.
void checkCombination(const RenderOptions& options) {
    const bool writesSomething = !options.output.empty() || !options.plot.empty() || options.dump;
    if (options.inputs.empty()) {
        if (!options.list && !options.listPresets) {
            throw UsageError("no input file given (try --help)");
        }
        // Reached only with --list or --list-presets, so "--list --dump" without an input is
        // refused rather than the dump being ignored.
        if (writesSomething || !options.outputFolder.empty()) {
            throw UsageError("-o, -d, --plot and --dump need an input file");
        }
        return;
    }
    // Stands before the branch for several inputs, so that it holds for one input and for many.
    if (!options.output.empty() && !options.outputFolder.empty()) {
        throw UsageError("-o and -d both say where the file goes: give one of them");
    }
    if (options.inputs.size() > 1) {
        checkSeveralInputs(options);
        return;
    }
    // A name is needed only when a MIDI file is the sole thing asked for; a dump, a plot or a
    // listing of standard input is enough by itself. -d does not help, since a folder still gives
    // the file no name.
    if (options.inputs.front() == kStandardStream && options.output.empty() && !options.dump &&
        options.plot.empty() && !options.list) {
        throw UsageError("standard input (-) has no name to write NAME.mid beside: give -o");
    }
    // Standard output can carry one result: "-o - --dump" counts 2 and is refused, "-o a.mid
    // --plot -" counts 1 and passes.
    const int toStandardOutput = (options.output == kStandardStream ? 1 : 0) +
                                 (options.plot == kStandardStream ? 1 : 0) + (options.dump ? 1 : 0);
    if (toStandardOutput > 1) {
        throw UsageError("-o -, --plot - and --dump all write to standard output; give all but "
                         "one of them a file");
    }
    // Two "-" were already refused by the count, so equal names here mean one real file that both
    // results would be written to.
    if (!options.output.empty() && !options.plot.empty() &&
        samePath(options.output, options.plot)) {
        throw UsageError("-o and --plot name the same file: " + options.output);
    }
}

} // namespace

// Inputs and options may be mixed freely. The loop keeps an index, not an iterator over values,
// because an option may use up the argument after it.
RenderOptions parseOptions(std::span<const std::string> args) {
    RenderOptions options;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& argument = args[i];
        // A lone "-" is standard input and an empty argument also counts as an input. After "--"
        // everything does, so "-- -take.wav" names a file, and a second "--" would be an input
        // too.
        if (optionsEnded || argument == "-" || argument.empty() || argument[0] != '-') {
            options.inputs.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        // Only long options take "=", and the first one splits: "--set=range max=200%" gives the
        // name "--set" and the value "range max=200%". "-j=4" is looked up whole and is unknown.
        const size_t equals = argument.find('=');
        const bool inlineValue = argument.starts_with("--") && equals != std::string::npos;
        const std::string name = inlineValue ? argument.substr(0, equals) : argument;
        const KnownOption* known = findOption(name);
        if (known == nullptr) {
            std::vector<std::string_view> names;
            for (const KnownOption& option : kOptions) {
                names.push_back(option.longName);
            }
            throw UsageError("unknown option " + name + didYouMean(name, names) + " (try --help)");
        }
        if (!known->takesValue) {
            if (inlineValue) {
                throw UsageError(name + " takes no value");
            }
            known->apply(options, {});
            continue;
        }
        if (inlineValue) {
            // Nothing after the "=" gives an empty value: a number option refuses it, and a path
            // option stores it, which later checks read as not given.
            known->apply(options, std::string_view(argument).substr(equals + 1));
            continue;
        }
        if (i + 1 == args.size()) {
            throw UsageError(name + " needs a value");
        }
        // The next argument is taken whatever it looks like, which lets "-o -" and "--program -1"
        // work; by the same rule "-o --dump" names a file "--dump". Advancing i keeps the value
        // from being read again as an input or option.
        known->apply(options, args[++i]);
    }
    // --help and --version must work without an input, which the check would demand. Malformed
    // arguments have thrown before this, even beside --help.
    if (!options.help && !options.version) {
        checkCombination(options);
    }
    return options;
}

// Only the last extension is replaced: "take.1.wav" gives "take.1.mid", and "take" gives
// "take.mid". With a folder just the file name is kept, so "in/a.wav" and "out" give "out/a.mid".
std::string defaultOutputFor(const std::string& input, const std::string& outputFolder) {
    std::filesystem::path output(input);
    output.replace_extension(".mid");
    if (!outputFolder.empty()) {
        output = std::filesystem::path(outputFolder) / output.filename();
    }
    return output.string();
}

// The default block size and the timing sentence are put in from their constants; the other
// figures are written out and must be changed by hand along with the code. The 31.25 bpm follows
// from 960 ticks: a quarter note then lasts 1920 ms, a tick 2 ms, and no sample is more than 1 ms
// from a tick.
std::string usageText() {
    return std::string(R"(Usage: vorbel-render [options] FILE...
       vorbel-render INPUT -o OUTPUT.mid [options]
       vorbel-render --list [INPUT] [settings]
       vorbel-render --list-presets

Converts audio files into Standard MIDI Files with the vorbel plug-in, exactly as a host would
run it, and prints a summary of what the plug-in sent: in full for one input, one line a file
and a total for several. INPUT "-" is standard input.

Output:
  (none)                  write NAME.mid beside each input FILE
  -d, --output-folder DIR write NAME.mid of each input into DIR (made when missing)
  -o, --output FILE.mid   write the one input's messages to FILE.mid (format 0); "-" sends it
                          to standard output, and the summary goes to standard error
  --plot FILE.svg         draw the input level and the messages on one time axis ("-" as -o;
                          one input)
  --dump                  print every message: time in seconds, bytes, meaning (one input)
  --list                  print the parameters after the settings are applied (one input)
  --thin                  leave out messages that change nothing: a repeat of the last one of
                          its kind on its channel, a note-off for a key that is not sounding,
                          and all-notes-off on a channel with no note-on since the last
  -f, --force             replace an output file even when it is read-only
  -j, --jobs N            convert N files at once (default: one per processor core)

Settings, applied in this order:
  --program N             select program N of the plug-in first
  --preset NAME|FILE      apply a preset: a file of settings, one a line (NAME=VALUE as --set
                          takes it, or --raw NAME=VALUE), a VST 2.x program file (.fxp) of
                          the plug-in, or the name of one that comes with the tool (see
                          --list-presets)
  --set NAME=VALUE        set a parameter; NAME as the plug-in shows it ("status msg"), its
                          symbol ("status_msg") or its index; VALUE in the parameter's unit: a
                          text ("note", "saw up" or "square", "Pan" or "[10] Pan", "mono"), a
                          number with or without its unit ("resolution=99.5", "99.5 Hz",
                          "1.5 kHz", "envelope decay=30ms", "0.03 s", "range max=200%",
                          "-6 dB"), or a note name for a note, in the octaves --dump prints
                          (middle C is C4: "note threshold=C4", "A#3", "Bb3"). The setting
                          column of --list is taken back as it stands. Repeatable.
  --raw NAME=VALUE        set a parameter to the host value VALUE, a number from 0 to 1
  --list-presets          print the presets that come with the tool

Grid of the MIDI file:
  --tempo BPM             the tempo the file declares (default 120), so that its bars meet the
                          song's in a DAW
  --ppq N                 ticks per quarter note (default 960, more below 31.25 bpm: every
                          message lies within 1 ms of its sample)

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
A file that fails is reported, and the other files are still converted.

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
