/*
 * Checks the two texts written about a run's messages: a dump with one line per message, and a
 * summary that counts them by kind. Both take messages through add. The dump needs no closing call
 * before its lines can be read, while the summary collects and writes when print is called with
 * the facts of the run.
 */
#include "render/event_dump.h"
#include "render/render_summary.h"

#include "test_text.h"

#include <gtest/gtest.h>

namespace vorbel::render {
namespace {

using test::contains;

struct DumpCase {
    TimedMessage message;
    int sampleRate;
    std::string line;
};

// A time is the frame divided by the rate, as in 1 / 8000 = 0.000125, and the channel is the low
// half of the status byte plus one, so C1 is channel 2. A program change has two bytes, and spaces
// fill the place of the third.
const DumpCase kDumpLines[] = {
    {{44100, {0xB0, 7, 100}},
     44100,
     "    1.000000  B0 07 64  control change, channel 1, controller 7, value 100"},
    {{1, {0xC1, 5, 0}}, 8000, "    0.000125  C1 05     program change, channel 2, program 5"},
    {{48000 * 3600, {0x90, 69, 1}},
     48000,
     " 3600.000000  90 45 01  note on, channel 1, note 69 (A4), velocity 1"},
    {{0, {0xF0, 1, 2}}, 44100, "    0.000000  F0 01 02  not valid MIDI, left out of the file"},
};

TEST(EventDump, OneLineAMessageWithTimeBytesAndMeaning) {
    for (const DumpCase& c : kDumpLines) {
        EXPECT_EQ(dumpLine(c.message, c.sampleRate), c.line);
    }
    std::FILE* file = std::tmpfile();
    EventDump dump(file, 44100);
    // Only entries with the rate 44100 fit this dump. The second message is earlier in time than
    // the first, and the lines keep the order of the calls.
    dump.add(kDumpLines[0].message);
    dump.add(kDumpLines[3].message);
    EXPECT_EQ(test::contentsOf(file), kDumpLines[0].line + "\n" + kDumpLines[3].line + "\n");
    std::fclose(file);
}

TEST(DurationText, SecondsAndFromAMinuteOnAClock) {
    // The clock is added from 60 s on and shows whole seconds, so 90.5 gives 0:01:30.
    const std::pair<double, std::string> cases[] = {{0, "0.000 s"},
                                                    {8, "8.000 s"},
                                                    {59.9994, "59.999 s"},
                                                    {90.5, "90.500 s (0:01:30)"},
                                                    {3600, "3600.000 s (1:00:00)"}};
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(durationText(seconds), text);
    }
}

class RenderSummaryTest : public ::testing::Test {
protected:
    std::string printed(const RunFacts& facts) {
        std::FILE* file = std::tmpfile();
        summary.print(file, facts);
        std::string text = test::contentsOf(file);
        std::fclose(file);
        return text;
    }

    // 8000 frames at 1000 Hz make 8 s, and a block of 32 samples makes 32 ms. Settings, written
    // files and messages before the audio keep their defaults, for a test to fill in.
    RunFacts facts() const {
        RunFacts facts;
        facts.input = "in.wav";
        facts.sampleRate = 1000;
        facts.channelHeard = "mono";
        facts.frames = 8000;
        facts.blockSize = 32;
        facts.plugin = "/x/vorbel.so";
        facts.program = "0 \"init\"";
        return facts;
    }

    RenderSummary summary;
};

// Of the 22 messages added 21 are counted, as 0xF5 is not valid MIDI and is reported on a line of
// its own. Controller 7 goes 10, 100, 50: its range runs from lowest to highest, not from first to
// last.
TEST_F(RenderSummaryTest, CountsMessagesByKindAndControllerWithTheirRanges) {
    summary.add({500, {0xB0, 7, 10}});
    summary.add({550, {0xB1, 11, 58}});
    summary.add({600, {0xB0, 7, 100}});
    summary.add({700, {0xB0, 7, 50}});
    summary.add({700, {0x90, 48, 100}});
    summary.add({750, {0xF5, 0, 0}});
    // Controller 123 is counted as all notes off, not among the control changes. Frame 8000 is the
    // very end of the input and still counts.
    for (uint8_t channel = 0; channel < 16; ++channel) {
        summary.add({8000, {static_cast<uint8_t>(0xB0 + channel), 123, 0}});
    }
    RunFacts run = facts();
    run.messagesBeforeAudio[static_cast<size_t>(MessageKind::allNotesOff)] = 32;
    run.messagesBeforeAudio[static_cast<size_t>(MessageKind::controlChange)] = 1;
    run.settings = {"status msg = note"};
    run.written = {"out.mid", "out.svg"};
    const std::string text = printed(run);
    const char* const expectedLines[] = {
        "input      in.wav: 8.000 s at 1000 Hz, mono\n",
        "plug-in    /x/vorbel.so, program 0 \"init\"\n",
        "settings   status msg = note\n",
        ("timing     blocks of 32 samples (32.00 ms): a message is placed at its block's start "
         "plus the offset the plug-in gives it\n"),
        "messages   21, from 0.500 s to 8.000 s\n",
        "  note on, 1 note 48, channel 1\n",
        "  control change 7 Channel Volume, 3 values 10 to 100, channel 1\n",
        "  control change 11 Expression Controller, 1 value 58, channel 2\n",
        "  all notes off, 16 messages, channels 1 to 16\n",
        ("left out   33 messages the plug-in sent while it was opened and set up, before any "
         "audio (1 control change, 32 all notes off): they answer the set-up, not the input\n"),
        "left out   1 not valid MIDI (see --dump)\n",
        "wrote      out.mid, out.svg\n",
    };
    for (const char* line : expectedLines) {
        EXPECT_TRUE(contains(text, line)) << text << "\nlacks: " << line;
    }
}

TEST_F(RenderSummaryTest, SaysSoWhenNothingWasSent) {
    const std::string text = printed(facts());
    EXPECT_TRUE(contains(text, "messages   none\n")) << text;
    // A line with nothing to report is left out, while the messages line stays and says none.
    EXPECT_FALSE(contains(text, "left out")) << text;
    EXPECT_FALSE(contains(text, "wrote")) << text;
}

} // namespace
} // namespace vorbel::render
