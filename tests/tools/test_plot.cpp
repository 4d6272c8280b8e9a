/*
 * Checks how a PlotRecorder condenses audio and MIDI messages into a limited number of columns,
 * and how writeSvg draws them. The tests feed a recorder through add and addAudio, call finish
 * with the total number of frames, and only then read its columns or pass it to svgOf, which
 * returns the drawing as a string to search. The width of a column depends on the length of the
 * input, so columnOf turns frames into column numbers.
 */
#include "render/plot_recorder.h"
#include "render/svg_plot.h"

#include "test_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace vorbel::render {
namespace {

// Sends the audio in blocks of 4096 samples, the last one cut to what is left: 10000 frames go in
// as 4096, 4096 and 1808. The loud sample is negative, so an expected peak of 0.9 shows that the
// level is taken without its sign.
void addQuietAudio(PlotRecorder& recorder, uint64_t frames, uint64_t loudFrame) {
    std::vector<float> block(4096);
    for (uint64_t start = 0; start < frames; start += block.size()) {
        const size_t count = static_cast<size_t>(std::min<uint64_t>(block.size(), frames - start));
        for (size_t i = 0; i < count; ++i) {
            block[i] = start + i == loudFrame ? -0.9f : 0.1f;
        }
        recorder.addAudio({block.data(), count});
    }
}

size_t columnOf(const PlotRecorder& recorder, uint64_t frame) {
    return static_cast<size_t>(frame / recorder.framesPerColumn());
}

TEST(PlotRecorder, KeepsAFixedNumberOfColumnsAndEveryPeak) {
    PlotRecorder recorder(100);
    addQuietAudio(recorder, 1000000, 777777);
    recorder.finish(1000000);
    const auto& columns = recorder.columns();
    EXPECT_LE(columns.size(), 100u);
    // The upper limit alone would also let a recorder pass that merges far too much, so more than
    // half of the columns must be in use.
    EXPECT_GT(columns.size(), 50u);
    EXPECT_GE(columns.size() * recorder.framesPerColumn(), 1000000u);
    const size_t loud = columnOf(recorder, 777777);
    for (size_t c = 0; c < columns.size(); ++c) {
        EXPECT_FLOAT_EQ(columns[c].levelPeak, c == loud ? 0.9f : 0.1f) << c;
    }
}

// Ten columns for 10000 frames make a column at least 1000 frames wide, so frames 100 and 101
// share the first one, which must keep both 0/127 and 127/127.
TEST(PlotRecorder, KeepsTheRangeOfTheValuesThroughMerges) {
    PlotRecorder recorder(10);
    recorder.add({100, {0xB0, 1, 127}});
    recorder.add({101, {0xB0, 1, 0}});
    recorder.add({5000, {0xE0, 0x7F, 0x3F}}); // 8191 of 16383
    addQuietAudio(recorder, 10000, 0);
    recorder.finish(10000);
    const auto& columns = recorder.columns();
    const PlotColumn& first = columns[columnOf(recorder, 100)];
    EXPECT_TRUE(first.hasValue);
    EXPECT_FLOAT_EQ(first.valueLow, 0.0f);
    EXPECT_FLOAT_EQ(first.valueHigh, 1.0f);
    const PlotColumn& later = columns[columnOf(recorder, 5000)];
    EXPECT_FLOAT_EQ(later.valueHigh, 8191.0f / 16383.0f);
    EXPECT_EQ(recorder.valueKind(), MessageKind::pitchWheel);
    EXPECT_FALSE(columns[columnOf(recorder, 9999)].hasValue);
}

// The three notes end in three ways: 60 by a note off, 64 by a note on with velocity 0, and 67 by
// controller 123, all notes off, which names no note.
std::vector<TimedMessage> noteMessages() {
    return {
        {100, {0x90, 60, 100}}, {300, {0x80, 60, 0}},  {400, {0x90, 64, 90}},
        {500, {0x90, 64, 0}},   {600, {0x90, 67, 80}}, {800, {0xB0, 123, 0}},
    };
}

TEST(PlotRecorder, MarksTheColumnsWhereANoteSounds) {
    PlotRecorder recorder(1000);
    for (const TimedMessage& message : noteMessages()) {
        recorder.add(message);
    }
    addQuietAudio(recorder, 1000, 0);
    recorder.finish(1000);
    // The loop below uses frame numbers as column numbers, which holds only at one frame per
    // column.
    ASSERT_EQ(recorder.framesPerColumn(), 1u);
    const auto& columns = recorder.columns();
    const std::tuple<size_t, size_t, size_t> sounding[] = {
        {60, 100, 300}, {64, 400, 500}, {67, 600, 800}};
    for (auto [note, from, until] : sounding) {
        EXPECT_FALSE(columns[from - 1].notes.test(note)) << note;
        EXPECT_TRUE(columns[from].notes.test(note)) << note;
        EXPECT_TRUE(columns[until - 1].notes.test(note)) << note;
        // The column at until itself is not checked: for note 60 the checks are at 99, 100, 299
        // and 301.
        EXPECT_FALSE(columns[until + 1].notes.test(note)) << note;
    }
}

// 1000 frames in 50 columns put at least 20 frames into a column, and audioFirst gets messages for
// frames whose audio it already has.
TEST(PlotRecorder, GivesTheSameColumnsWhetherAudioOrMessagesComeFirst) {
    PlotRecorder audioFirst(50);
    addQuietAudio(audioFirst, 1000, 0);
    PlotRecorder messagesFirst(50);
    for (const TimedMessage& message : noteMessages()) {
        audioFirst.add(message);
        messagesFirst.add(message);
    }
    addQuietAudio(messagesFirst, 1000, 0);
    audioFirst.finish(1000);
    messagesFirst.finish(1000);
    ASSERT_EQ(audioFirst.columns().size(), messagesFirst.columns().size());
    for (size_t c = 0; c < audioFirst.columns().size(); ++c) {
        EXPECT_EQ(audioFirst.columns()[c].notes, messagesFirst.columns()[c].notes) << c;
    }
}

// The texts hold an ampersand and quotes, which writeSvg has to escape. The file is read before
// fclose, which deletes a file made by tmpfile.
std::string svgOf(const PlotRecorder& recorder) {
    std::FILE* file = std::tmpfile();
    writeSvg(file, recorder, {"vorbel-render: a&b.wav", "program 0 \"x\"", 1000});
    std::string svg = test::contentsOf(file);
    std::fclose(file);
    return svg;
}

size_t count(const std::string& text, const std::string& part) {
    size_t found = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++found;
    }
    return found;
}

TEST(SvgPlot, DrawsLevelValuesAndNotesWithEscapedTexts) {
    PlotRecorder recorder(1000);
    for (const TimedMessage& message : noteMessages()) {
        recorder.add(message);
    }
    // This is the source of the value line. Controller 123 in noteMessages is a control change by
    // its status byte too, yet the caption must still name controller 7.
    recorder.add({900, {0xB0, 7, 64}});
    addQuietAudio(recorder, 1000, 0);
    recorder.finish(1000);
    const std::string svg = svgOf(recorder);
    EXPECT_TRUE(svg.starts_with("<?xml"));
    EXPECT_TRUE(svg.ends_with("</svg>\n"));
    EXPECT_EQ(count(svg, "<path fill=\"#9aa8b8\""), 1u);
    EXPECT_EQ(count(svg, "stroke=\"#1f5fbf\""), 1u);
    // One bar per note: each sounded in one unbroken stretch.
    EXPECT_EQ(count(svg, "<rect x="), 2u + 3u);
    EXPECT_NE(svg.find("a&amp;b.wav"), std::string::npos);
    EXPECT_NE(svg.find("program 0 &quot;x&quot;"), std::string::npos);
    EXPECT_NE(svg.find("control change 7 Channel Volume values (line), notes (bars)"),
              std::string::npos);
    EXPECT_EQ(count(svg, "class=\"centre\""), 0u);
}

TEST(SvgPlot, NamesWhatWasSentAndCentresThePitchWheel) {
    // Values of one controller are named by its number, those of two controllers only by their
    // kind, and notes alone give no name. The wheel bytes 0 and 64 make 64 x 128 = 8192, the
    // centre.
    const std::pair<std::vector<TimedMessage>, std::string> cases[] = {
        {{{10, {0xB0, 11, 3}}, {20, {0xB0, 11, 58}}}, "control change 11 Expression Controller"},
        {{{10, {0xB0, 11, 3}}, {20, {0xB0, 1, 58}}}, "control change"},
        {{{10, {0xE0, 0, 64}}}, "pitch wheel"},
        {{{10, {0xD0, 5, 0}}}, "channel aftertouch"},
        {{{10, {0x90, 60, 100}}}, ""},
    };
    for (const auto& [messages, name] : cases) {
        PlotRecorder recorder(1000);
        for (const TimedMessage& message : messages) {
            recorder.add(message);
        }
        addQuietAudio(recorder, 1000, 0);
        recorder.finish(1000);
        EXPECT_EQ(recorder.valueName(), name);
        const std::string svg = svgOf(recorder);
        // The middle of the panel, 244 + 220 x (1 - 8192/16383).
        const size_t centreLines = count(svg, "<line class=\"centre\" x1=\"70.0\" y1=\"354.0\"");
        EXPECT_EQ(centreLines, name == "pitch wheel" ? 1u : 0u) << svg;
    }
}

TEST(SvgPlot, DoesNotGrowWithTheLengthOfTheInput) {
    // Both lengths get 5000 messages with the same values: the step is 20 frames for 100000 and
    // 20000 for 100000000. Fewer than 5000 frames would give a step of 0, by which the loop also
    // divides.
    const auto render = [](uint64_t frames) {
        PlotRecorder recorder;
        for (uint64_t frame = 0; frame < frames; frame += frames / 5000) {
            recorder.add({frame, {0xB0, 7, static_cast<uint8_t>(frame / (frames / 5000) % 128)}});
        }
        addQuietAudio(recorder, frames, frames / 2);
        recorder.finish(frames);
        return svgOf(recorder).size();
    };
    EXPECT_LT(render(100000000), render(100000) * 5 / 4);
}

TEST(SvgPlot, TicksAndTheirLabels) {
    // From a minute on, steps a clock shows: seconds, minutes, hours.
    const std::pair<double, double> steps[] = {
        {0.5, 0.05}, {8, 1},      {10, 1},     {11, 2},       {45, 5},
        {60, 10},    {90, 10},    {200, 20},   {600, 60},     {1000, 120},
        {3600, 600}, {7200, 900}, {5400, 600}, {36000, 3600}, {86400 * 3, 43200}};
    // In each row the step gives at most ten intervals: 11 s takes 2, because 1 would give eleven.
    for (auto [duration, step] : steps) {
        EXPECT_DOUBLE_EQ(tickStep(duration), step) << duration;
    }
    EXPECT_EQ(timeLabel(2.5, 8), "2.5 s");
    EXPECT_EQ(timeLabel(90, 120), "1:30");
    EXPECT_EQ(timeLabel(3600, 3600), "1:00:00");
    // An ampersand put in by the escaping must not be escaped a second time.
    EXPECT_EQ(escapeXml("<a href=\"x\">&</a>"), "&lt;a href=&quot;x&quot;&gt;&amp;&lt;/a&gt;");
}

} // namespace
} // namespace vorbel::render
