#include "render/options.h"
#include "render/render_error.h"

#include <gtest/gtest.h>

namespace vorbel::render {
namespace {

using Args = std::vector<std::string>;

struct AcceptedCase {
    Args args;
    // What the command line changes in the defaults.
    void (*expect)(RenderOptions& options);
};

const AcceptedCase kAccepted[] = {
    {{"a.wav", "-o", "a.mid"},
     [](RenderOptions& o) {
         o.input = "a.wav";
         o.output = "a.mid";
     }},
    {{"-o", "a.mid", "a.wav"},
     [](RenderOptions& o) {
         o.input = "a.wav";
         o.output = "a.mid";
     }},
    {{"a.wav", "--output=a.mid"},
     [](RenderOptions& o) {
         o.input = "a.wav";
         o.output = "a.mid";
     }},
    {{"a.wav", "--dump"},
     [](RenderOptions& o) {
         o.input = "a.wav";
         o.dump = true;
     }},
    {{"a.wav", "--plot", "a.svg"},
     [](RenderOptions& o) {
         o.input = "a.wav";
         o.plot = "a.svg";
     }},
    {{"--list"}, [](RenderOptions& o) { o.list = true; }},
    {{"a.wav", "--list"},
     [](RenderOptions& o) {
         o.input = "a.wav";
         o.list = true;
     }},
    {{"--help"}, [](RenderOptions& o) { o.help = true; }},
    {{"-h", "a.wav"},
     [](RenderOptions& o) {
         o.input = "a.wav";
         o.help = true;
     }},
    {{"a.wav", "--dump", "--plugin", "x/v.so"},
     [](RenderOptions& o) {
         o.input = "a.wav";
         o.plugin = "x/v.so";
         o.dump = true;
     }},
    {{"a.wav", "--dump", "--channel", "mix"},
     [](RenderOptions& o) {
         o.input = "a.wav";
         o.channel = {true, 1};
         o.dump = true;
     }},
    {{"a.wav", "--dump", "--channel=2"},
     [](RenderOptions& o) {
         o.input = "a.wav";
         o.channel = {false, 2};
         o.dump = true;
     }},
    {{"a.wav", "--dump", "--block", "1"},
     [](RenderOptions& o) {
         o.input = "a.wav";
         o.blockSize = 1;
         o.dump = true;
     }},
    {{"a.wav", "--dump", "--block", "65536"},
     [](RenderOptions& o) {
         o.input = "a.wav";
         o.blockSize = 65536;
         o.dump = true;
     }},
    {{"a.wav", "--dump", "--program", "3"},
     [](RenderOptions& o) {
         o.input = "a.wav";
         o.program = 3;
         o.dump = true;
     }},
    {{"a.wav", "--dump", "--set", "status msg=note", "--set", "2=0.5"},
     [](RenderOptions& o) {
         o.input = "a.wav";
         o.settings = {{"status msg", "note", false, ""}, {"2", "0.5", false, ""}};
         o.dump = true;
     }},
    {{"a.wav", "--dump", "--set=x=a=b"},
     [](RenderOptions& o) {
         o.input = "a.wav";
         o.settings = {{"x", "a=b", false, ""}};
         o.dump = true;
     }},
    {{"a.wav", "--dump", "--raw", "status msg=0.5", "--set", "midi input device="},
     [](RenderOptions& o) {
         o.input = "a.wav";
         o.settings = {{"status msg", "0.5", true, ""}, {"midi input device", "", false, ""}};
         o.dump = true;
     }},
    {{"-", "-o", "-"},
     [](RenderOptions& o) {
         o.input = "-";
         o.output = "-";
     }},
    {{"a.wav", "--plot", "-", "-o", "a.mid", "-f"},
     [](RenderOptions& o) {
         o.input = "a.wav";
         o.plot = "-";
         o.output = "a.mid";
         o.force = true;
     }},
    {{"a.wav", "--dump", "--program", "-1"},
     [](RenderOptions& o) {
         o.input = "a.wav";
         o.program = -1;
         o.dump = true;
     }},
    {{"--version"}, [](RenderOptions& o) { o.version = true; }},
    {{"--dump", "--", "-odd.wav"},
     [](RenderOptions& o) {
         o.input = "-odd.wav";
         o.dump = true;
     }},
};

TEST(RenderOptions, AcceptsTheseCommandLines) {
    for (const AcceptedCase& accepted : kAccepted) {
        RenderOptions expected;
        accepted.expect(expected);
        EXPECT_EQ(parseOptions(accepted.args), expected) << ::testing::PrintToString(accepted.args);
    }
}

struct RefusedCase {
    Args args;
    std::string message;
};

const RefusedCase kRefused[] = {
    {{}, "no input file given"},
    {{"a.wav"}, "nothing to write"},
    {{"a.wav", "b.wav", "--dump"}, "more than one input file: a.wav and b.wav"},
    {{"a.wav", "--frobnicate"}, "unknown option --frobnicate"},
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
    {{"a.wav", "-o", "x.mid", "--plot", "./x.mid"}, "-o and --plot name the same file"},
};

TEST(RenderOptions, RefusesTheseCommandLinesAsWrongUsage) {
    for (const RefusedCase& refused : kRefused) {
        try {
            parseOptions(refused.args);
            ADD_FAILURE() << "accepted " << ::testing::PrintToString(refused.args);
        } catch (const UsageError& error) {
            EXPECT_NE(std::string(error.what()).find(refused.message), std::string::npos)
                << error.what();
            EXPECT_EQ(error.exitStatus(), kUsageStatus);
        }
    }
}

} // namespace
} // namespace vorbel::render
