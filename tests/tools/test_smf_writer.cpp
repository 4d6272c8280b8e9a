#include "render/smf_writer.h"

#include "test_text.h"

#include <gtest/gtest.h>

namespace vorbel::render {
namespace {

using test::bytesOf;
using test::contentsOf;
using Bytes = std::vector<uint8_t>;

struct VariableLengthCase {
    uint32_t value;
    Bytes encoded;
};

// The examples of the MIDI file format's own description of the variable-length quantity.
const VariableLengthCase kVariableLengths[] = {
    {0x00, {0x00}},
    {0x40, {0x40}},
    {0x7F, {0x7F}},
    {0x80, {0x81, 0x00}},
    {0x2000, {0xC0, 0x00}},
    {0x3FFF, {0xFF, 0x7F}},
    {0x4000, {0x81, 0x80, 0x00}},
    {0x100000, {0xC0, 0x80, 0x00}},
    {0x1FFFFF, {0xFF, 0xFF, 0x7F}},
    {0x200000, {0x81, 0x80, 0x80, 0x00}},
    {0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}},
};

TEST(SmfWriter, EncodesVariableLengthQuantities) {
    for (const VariableLengthCase& c : kVariableLengths) {
        const VariableLength encoded = variableLength(c.value);
        EXPECT_EQ(
            Bytes(encoded.bytes.begin(), encoded.bytes.begin() + static_cast<long>(encoded.size)),
            c.encoded)
            << c.value;
    }
}

constexpr MidiGrid kTenthsOfAMillisecond{500000, 5000};

struct TickCase {
    uint64_t frame;
    int sampleRate;
    uint64_t ticks;
};

// 5000 ticks per quarter at 120 beats per minute: one tick is 0.1 ms; a frame's time is rounded
// to the nearest tick.
const TickCase kTicks[] = {
    {0, 44100, 0},        {1, 44100, 0}, // 0.23 ticks
    {3, 44100, 1},                       // 0.68 ticks
    {22050, 44100, 5000}, {44100, 44100, 10000},
    {441, 44100, 100},    {48000ull * 3600, 48000, 36000000},
    {1, 8000, 1}, // 1.25 ticks
    {3, 8000, 4}, // 3.75 ticks
};

TEST(SmfWriter, TimesFramesInTenthsOfAMillisecond) {
    for (const TickCase& c : kTicks) {
        EXPECT_EQ(SmfWriter::ticksAt(c.frame, c.sampleRate, kTenthsOfAMillisecond), c.ticks)
            << c.frame << " at " << c.sampleRate;
    }
}

struct GridCase {
    double tempo;
    std::optional<int> ticksPerQuarter;
    MidiGrid grid;
};

// 60,000,000 microseconds a minute; 960 ticks until a tick would pass 2 ms (a quarter of 1.92 s,
// 31.25 bpm), then the next multiple of 960.
const GridCase kGrids[] = {
    {120, {}, {500000, 960}},    {128.5, {}, {466926, 960}}, // 466926.07
    {31.25, {}, {1920000, 960}}, {30, {}, {2000000, 1920}},  // 2.08 ms at 960
    {4, {}, {15000000, 7680}},                               // 7500 needed
    {120, 96, {500000, 96}},     {999, 32767, {60060, 32767}},
};

TEST(SmfWriter, GridHasTheTempoAndEnoughTicks) {
    for (const GridCase& c : kGrids) {
        const MidiGrid grid = midiGridFor(c.tempo, c.ticksPerQuarter);
        EXPECT_EQ(grid.microsecondsPerQuarter, c.grid.microsecondsPerQuarter) << c.tempo;
        EXPECT_EQ(grid.ticksPerQuarter, c.grid.ticksPerQuarter) << c.tempo;
    }
}

const TickCase kTicksAt120And960[] = {
    {44100, 44100, 1920},                     // one second, two quarters
    {23, 44100, 1},                           // 0.52 ms: 1.0014 ticks
    {11, 44100, 0},                           // 0.25 ms: 0.479 ticks
    {48000ull * 3600 * 30, 48000, 207360000}, // 30 hours: past 32 bits of frames times ticks
};

TEST(SmfWriter, TimesFramesOnTheGridsTicks) {
    for (const TickCase& c : kTicksAt120And960) {
        EXPECT_EQ(SmfWriter::ticksAt(c.frame, c.sampleRate, {500000, 960}), c.ticks) << c.frame;
    }
}

class SmfWriterFile : public ::testing::Test {
protected:
    void TearDown() override { std::fclose(file); }
    std::FILE* file = std::tmpfile();
};

TEST_F(SmfWriterFile, WritesFormatZeroWithTempoMessagesAndPatchedLength) {
    // At 1000 Hz a frame is a millisecond, ten ticks.
    SmfWriter writer(file, 1000, "t", kTenthsOfAMillisecond);
    writer.add({0, {0xB0, 0x07, 0x64}});
    writer.add({2, {0xC0, 0x05, 0xEE}});
    writer.add({2, {0xF8, 0x00, 0x00}}); // no channel message: left out
    writer.add({15, {0x90, 0x3C, 0x64}});
    writer.finish(20);
    const Bytes expected = {
        'M',  'T',  'h',  'd',  0,    0,    0,    6,  0,    0,    0,    1,    0x13,
        0x88, // format 0, 1 track, 5000 ticks
        'M',  'T',  'r',  'k',  0,    0,    0,    28, 0x00, 0xFF, 0x03, 0x01, 't', // track name
        0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, // tempo 500000 us per quarter
        0x00, 0xB0, 0x07, 0x64, 0x14, 0xC0, 0x05, // 20 ticks later, two bytes
        0x81, 0x02, 0x90, 0x3C, 0x64,             // 130 ticks later
        0x32, 0xFF, 0x2F, 0x00,                   // end of track 50 ticks later
    };
    EXPECT_EQ(bytesOf(contentsOf(file)), expected);
}

TEST_F(SmfWriterFile, BridgesAGapLongerThanOneDeltaWithEmptyTextEvents) {
    // At 10000 Hz a frame is one tick.
    SmfWriter writer(file, 10000, "", kTenthsOfAMillisecond);
    writer.add({uint64_t{SmfWriter::kLongestDelta} + 5, {0x90, 0x3C, 0x64}});
    writer.finish(uint64_t{SmfWriter::kLongestDelta} + 5);
    const std::string contents = contentsOf(file);
    const Bytes track(contents.begin() + 22, contents.end());
    const Bytes expected = {
        0x00, 0xFF, 0x03, 0x00, 0x00, 0xFF, 0x51, 0x03, 0x07,
        0xA1, 0x20, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0x01, 0x00, // the longest delta and an empty text
        0x05, 0x90, 0x3C, 0x64, 0x00, 0xFF, 0x2F, 0x00,
    };
    EXPECT_EQ(track, expected);
}

TEST_F(SmfWriterFile, NeverGoesBackInTime) {
    SmfWriter writer(file, 1000, "", kTenthsOfAMillisecond);
    writer.add({10, {0xB0, 0x01, 0x02}});
    writer.add({5, {0xB0, 0x01, 0x03}});
    writer.finish(3);
    const std::string contents = contentsOf(file);
    const Bytes tail(contents.end() - 12, contents.end());
    // 100 ticks to the first, none to the second and to the end of the track.
    const Bytes expected = {0x64, 0xB0, 0x01, 0x02, 0x00, 0xB0, 0x01, 0x03, 0x00, 0xFF, 0x2F, 0x00};
    EXPECT_EQ(tail, expected);
}

} // namespace
} // namespace vorbel::render
