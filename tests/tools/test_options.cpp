/*
 * Table-driven tests of parseOptions and defaultOutputFor. Each accepted command line is paired
 * with a function that edits a default RenderOptions, and the parsed result must equal that object
 * as a whole. Each refused line is paired with a piece of the message that its UsageError has to
 * carry, along with the usage exit status. The last table pairs an input and a folder with the
 * output path they lead to. The loops read whatever the tables hold, so a new case is a new row.
 */
#include "render/options.h"
#include "render/render_error.h"

#include <gtest/gtest.h>

namespace vorbel::render {
namespace {

using Args = std::vector<std::string>;

// The lambdas in the table capture nothing, which is what lets them convert to the plain function
// pointer kept here; a row that captured a variable would not compile.
struct AcceptedCase {
    // Arguments as parseOptions takes them, without the program's own name in front.
    Args args;
    // What the command line changes in the defaults.
    void (*expect)(RenderOptions& options);
};

const AcceptedCase kAccepted[] = {
    {{"a.wav", "-o", "a.mid"},
     [](RenderOptions& o) {
         o.inputs = {"a.wav"};
         o.output = "a.mid";
     }},
    {{"-o", "a.mid", "a.wav"},
     [](RenderOptions& o) {
         // Inputs and options may come in either order: this row expects the same result as the
         // one before it.
         o.inputs = {"a.wav"};
         o.output = "a.mid";
     }},
    {{"a.wav", "--output=a.mid"},
     [](RenderOptions& o) {
         o.inputs = {"a.wav"};
         o.output = "a.mid";
     }},
    {{"a.wav", "--dump"},
     [](RenderOptions& o) {
         // The output stays at its default here: parseOptions does not fill in a name derived from
         // the input.
         o.inputs = {"a.wav"};
         o.dump = true;
     }},
    {{"a.wav", "--plot", "a.svg"},
     [](RenderOptions& o) {
         o.inputs = {"a.wav"};
         o.plot = "a.svg";
     }},
    {{"--list"}, [](RenderOptions& o) { o.list = true; }},
    {{"a.wav", "--list"},
     [](RenderOptions& o) {
         o.inputs = {"a.wav"};
         o.list = true;
     }},
    {{"--help"}, [](RenderOptions& o) { o.help = true; }},
    {{"-h", "a.wav"},
     [](RenderOptions& o) {
         // Asking for help does not stop the parsing, so the input after -h is still collected.
         o.inputs = {"a.wav"};
         o.help = true;
     }},
    {{"a.wav", "--dump", "--plugin", "x/v.so"},
     [](RenderOptions& o) {
         o.inputs = {"a.wav"};
         o.plugin = "x/v.so";
         o.dump = true;
     }},
    {{"a.wav", "--dump", "--channel", "mix"},
     [](RenderOptions& o) {
         o.inputs = {"a.wav"};
         // The word mix sets the flag, and the number beside it is then 1.
         o.channel = {true, 1};
         o.dump = true;
     }},
    {{"a.wav", "--dump", "--channel=2"},
     [](RenderOptions& o) {
         o.inputs = {"a.wav"};
         // A number clears the flag and is kept as typed, so 2 stays 2. Channels count from one: 0
         // is among the refused values below.
         o.channel = {false, 2};
         o.dump = true;
     }},
    {{"a.wav", "--dump", "--block", "1"},
     [](RenderOptions& o) {
         o.inputs = {"a.wav"};
         // The lower end of the accepted range. The next row has the upper end, 65536, and
         // kRefused has the neighbours 0 and 65537.
         o.blockSize = 1;
         o.dump = true;
     }},
    {{"a.wav", "--dump", "--block", "65536"},
     [](RenderOptions& o) {
         o.inputs = {"a.wav"};
         o.blockSize = 65536;
         o.dump = true;
     }},
    {{"a.wav", "--dump", "--program", "3"},
     [](RenderOptions& o) {
         o.inputs = {"a.wav"};
         o.program = 3;
         o.dump = true;
     }},
    {{"a.wav", "--dump", "--set", "status msg=note", "--set", "2=0.5"},
     [](RenderOptions& o) {
         o.inputs = {"a.wav"};
         // Repeated --set options add up in the order given. The parameter stays text at this
         // stage, whether it is a name or an index such as "2"; resolveSetting looks it up later.
         // The last member, the origin, is empty for a setting from the command line.
         o.settings = {{"status msg", "note", false, ""}, {"2", "0.5", false, ""}};
         o.dump = true;
     }},
    {{"a.wav", "--dump", "--set=x=a=b"},
     [](RenderOptions& o) {
         o.inputs = {"a.wav"};
         // Only the first equals sign after the option's own separates name from value, so the
         // value keeps the second one: "x" and "a=b".
         o.settings = {{"x", "a=b", false, ""}};
         o.dump = true;
     }},
    {{"a.wav"}, [](RenderOptions& o) { o.inputs = {"a.wav"}; }},
    {{"a.wav", "sub/b.flac", "-d", "out", "-j", "3", "--thin"},
     [](RenderOptions& o) {
         // Several inputs are fine with -d, where each gets a file of its own; with -o they are
         // refused.
         o.inputs = {"a.wav", "sub/b.flac"};
         o.outputFolder = "out";
         o.jobs = 3;
         o.thin = true;
     }},
    {{"a.wav", "--tempo", "128.5", "--ppq=96", "--preset", "drum-notes"},
     [](RenderOptions& o) {
         o.inputs = {"a.wav"};
         o.tempo = 128.5;
         o.ticksPerQuarter = 96;
         o.preset = "drum-notes";
     }},
    {{"--list-presets"}, [](RenderOptions& o) { o.listPresets = true; }},
    {{"a.wav", "--dump", "--raw", "status msg=0.5", "--set", "midi input device="},
     [](RenderOptions& o) {
         o.inputs = {"a.wav"};
         // --raw and --set fill one list, so their relative order survives, and the third member
         // tells them apart. An empty value after the equals sign is kept, not refused.
         o.settings = {{"status msg", "0.5", true, ""}, {"midi input device", "", false, ""}};
         o.dump = true;
     }},
    {{"-", "-o", "-"},
     [](RenderOptions& o) {
         // A lone dash is a value, not an option: standard input as the input, standard output
         // after -o.
         o.inputs = {"-"};
         o.output = "-";
     }},
    {{"a.wav", "--plot", "-", "-o", "a.mid", "-f"},
     [](RenderOptions& o) {
         o.inputs = {"a.wav"};
         // The plot may go to standard output because the MIDI file has a name of its own; both on
         // standard output is refused below.
         o.plot = "-";
         o.output = "a.mid";
         o.force = true;
     }},
    {{"a.wav", "--dump", "--program", "-1"},
     [](RenderOptions& o) {
         o.inputs = {"a.wav"};
         // The argument after --program is its value even though it starts with a dash.
         o.program = -1;
         o.dump = true;
     }},
    {{"--version"}, [](RenderOptions& o) { o.version = true; }},
    {{"--dump", "--", "-odd.wav"},
     [](RenderOptions& o) {
         // After the double dash a leading dash no longer makes an option, so this is an input
         // file.
         o.inputs = {"-odd.wav"};
         o.dump = true;
     }},
};

TEST(RenderOptions, AcceptsTheseCommandLines) {
    for (const AcceptedCase& accepted : kAccepted) {
        // A fresh object for each row, so that nothing one row sets reaches the next.
        RenderOptions expected;
        accepted.expect(expected);
        EXPECT_EQ(parseOptions(accepted.args), expected) << ::testing::PrintToString(accepted.args);
    }
}

struct RefusedCase {
    Args args;
    // Searched for anywhere in the error text, so a row may hold just the telling part of a longer
    // message.
    std::string message;
};

const RefusedCase kRefused[] = {
    {{}, "no input file given"},
    {{"a.wav", "b.wav", "--dump"}, "--plot, --dump and --list take one input file"},
    {{"a.wav", "b.wav", "-o", "a.mid"}, "-o names the file of one input; for 2 inputs"},
    {{"a.wav", "-o", "a.mid", "-d", "out"}, "-o and -d both say where the file goes"},
    {{"x/a.wav", "y/a.flac", "-d", "out"},
     "x/a.wav and y/a.flac would both be written to out/a.mid"},
    {{"a.wav", "./a.wav"}, "a.wav and ./a.wav would both be written to a.mid"},
    {{"a.wav", "--tempo", "3"}, "--tempo 3: expected beats per minute from 4 to 999"},
    {{"a.wav", "--tempo", "fast"}, "--tempo fast"},
    {{"a.wav", "--ppq", "0"}, "--ppq 0: expected a whole number from 1 to 32767"},
    {{"a.wav", "--ppq", "32768"}, "--ppq 32768"},
    {{"a.wav", "b.wav", "-j", "0"}, "-j 0"},
    {{"a.wav", "--frobnicate"}, "unknown option --frobnicate (try --help)"},
    {{"a.wav", "--prest", "x"}, "unknown option --prest; did you mean \"--preset\"? (try --help)"},
    {{"a.wav", "--Thin"}, "unknown option --Thin; did you mean \"--thin\"?"},
    {{"a.wav", "-x"}, "unknown option -x"},
    {{"a.wav", "-o"}, "-o needs a value"},
    {{"a.wav", "--dump=yes"}, "--dump takes no value"},
    {{"a.wav", "--dump", "--block", "0"}, "--block 0: expected a whole number from 1 to 65536"},
    {{"a.wav", "--dump", "--block", "65537"}, "--block 65537"},
    {{"a.wav", "--dump", "--block", "32x"}, "--block 32x"},
    {{"a.wav", "--dump", "--channel", "0"}, "--channel 0"},
    {{"a.wav", "--dump", "--channel", "left"}, "--channel left"},
    {{"a.wav", "--dump", "--program", "1.5"}, "--program 1.5: expected a program number"},
    {{"a.wav", "--dump", "--set", "novalue"}, "--set novalue: expected NAME=VALUE"},
    {{"a.wav", "--dump", "--set", "=1"}, "--set =1: expected NAME=VALUE"},
    {{"a.wav", "--dump", "--raw", "0.5"}, "--raw 0.5: expected NAME=VALUE"},
    {{"a.wav", "-o", "-", "--dump"}, "all write to standard output"},
    {{"a.wav", "-o", "-", "--plot", "-"}, "all write to standard output"},
    {{"--list", "-o", "x.mid"}, "need an input file"},
    {{"-"}, "standard input (-) has no name to write NAME.mid beside: give -o"},
    {{"a.wav", "-", "-d", "out"}, "standard input (-) can only be the one input of a run"},
    {{"a.wav", "-o", "x.mid", "--plot", "./x.mid"}, "-o and --plot name the same file"},
};

TEST(RenderOptions, RefusesTheseCommandLinesAsWrongUsage) {
    for (const RefusedCase& refused : kRefused) {
        try {
            // The result is dropped because returning at all is the failure. ADD_FAILURE records
            // it without leaving the loop, so the remaining rows still run; an exception other
            // than UsageError would end the test.
            parseOptions(refused.args);
            ADD_FAILURE() << "accepted " << ::testing::PrintToString(refused.args);
        } catch (const UsageError& error) {
            EXPECT_NE(std::string(error.what()).find(refused.message), std::string::npos)
                << error.what();
            EXPECT_EQ(error.exitStatus(), kUsageStatus);
        }
    }
}

struct OutputCase {
    std::string input;
    // Empty means beside the input.
    std::string folder;
    std::string output;
};

// Only the last extension gives way to .mid, so drums.take2.flac becomes drums.take2.mid. A folder
// replaces the input's own: takes/drums.wav with midi gives midi/drums.mid. A name without an
// extension just gains one.
const OutputCase kOutputs[] = {
    {"song.wav", "", "song.mid"},
    {"takes/drums.take2.flac", "", "takes/drums.take2.mid"},
    {"takes/drums.wav", "midi", "midi/drums.mid"},
    {"noextension", "", "noextension.mid"},
};

TEST(RenderOptions, WritesEachInputsFileBesideItOrIntoTheFolder) {
    for (const OutputCase& c : kOutputs) {
        EXPECT_EQ(defaultOutputFor(c.input, c.folder), c.output) << c.input;
    }
}

} // namespace
} // namespace vorbel::render
