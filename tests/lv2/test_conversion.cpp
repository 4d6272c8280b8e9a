// The LV2 build against the VST build: the same input with the same settings, each set in the
// units of its own build, gives the same MIDI messages on the same samples.
#include "converter/parameter.h"
#include "host/host_helpers.h"
#include "lv2/lilv_host.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using lv2_test::LilvBundle;
using lv2_test::Midi;
using lv2_test::RunningPlugin;

// Runs every case through a VST instance and an LV2 instance side by side. Both get the case's
// settings, one silent block to take them in, and then the same bursts in blocks of kBlock; the
// two message lists must then be equal. The LV2 list counts its frames from the start of the
// second run, so it is moved by one block before the comparison.
constexpr double kSampleRate = 44100;
// Ragged against the input, so that blocks end anywhere.
constexpr uint32_t kBlock = 300;

// One setting written twice, which has to mean the same to the engine after each build's own
// conversion. Channel 3 is 2/15 for the VST, since 2/15 × 15 = 2 is the index counted from 0, and
// plainly 3 for the LV2 port.
struct Setting {
    Parameter parameter;
    float vstValue;
    const char* lv2Symbol;
    float lv2Value;
};

struct Case {
    const char* name;
    // Empty compares the two builds' defaults, as nothing is set on either side.
    std::vector<Setting> settings;
};

// clang-format off
const std::vector<Case> kCases = {
    {"the first program", {}},
    {"controller 7 on channel 3, fast envelope, a message on every sample", {
        {Parameter::midiChannel,      2.0f / 15,  "midi_channel",    3},
        {Parameter::controllerNumber, 7.0f / 127, "cc_msg",          7},
        {Parameter::envelopeAttack,   0.005f,     "envelope_attack", 5},
        {Parameter::envelopeDecay,    0.05f,      "envelope_decay",  50},
        {Parameter::resolution,       1.0f,       "resolution",      192000},
    }},
    // 0.486² × 127 = 29.997, so threshold 30 in both.
    {"notes, four at once, an octave up, from note 30", {
        {Parameter::statusMode,       1.0f,       "status_msg",      4},
        {Parameter::notePolyphony,    3.0f / 23,  "note_poliphony",  4},
        {Parameter::shift,            0.75f,      "shift",           12},
        {Parameter::noteThreshold,    0.486f,     "note_threshold",  30},
        {Parameter::noteC,            1.0f,       "c",               1},
        {Parameter::noteA,            1.0f,       "a",               1},
    }},
    // 0.5⁶ × 44100 / 2 = 344.53125 Hz.
    {"pitch wheel with a square oscillator at half amplitude", {
        {Parameter::statusMode,       0.75f,      "status_msg",      3},
        {Parameter::lfoWaveform,      7.0f / 8,   "lfo_waveform",    7},
        {Parameter::lfoAmplitude,     0.5f,       "lfo_amp",         50},
        {Parameter::lfoFrequency,     0.5f,       "lfo_freq",        344.53125f},
        {Parameter::lfoSweep,         0.0f,       "lfo_sweep",       0},
    }},
    // Range max 0.2 reads 80 %.
    {"program changes between 20 and 80 %", {
        {Parameter::statusMode,       0.25f,      "status_msg",      1},
        {Parameter::rangeMax,         0.2f,       "range_max",       80},
        {Parameter::rangeMin,         0.2f,       "range_min",       20},
    }},
};
// clang-format on

std::vector<vorbel::test::StampedMidi> stamped(const std::vector<Midi>& messages) {
    std::vector<vorbel::test::StampedMidi> out;
    for (const Midi& midi : messages) {
        out.push_back({midi.frame, midi.bytes});
    }
    return out;
}

TEST(Lv2AgainstVst, TheSameInputAndSettingsGiveTheSameMessagesOnTheSameSamples) {
    LilvBundle bundle;
    ASSERT_NE(bundle.plugin(), nullptr);
    // Exactly one block long, which the shift by kBlock before the comparison relies on.
    const std::vector<float> silence(kBlock, 0.0f);
    const std::vector<float> input = lv2_test::noisyBursts(44100);
    for (const Case& testCase : kCases) {
        SCOPED_TRACE(testCase.name);

        // New instances for each case, so that no envelope, oscillator phase or sounding note is
        // carried over from the case before.
        vorbel::test::PluginInstance vst;
        ASSERT_TRUE(vst.opened());
        vst.setSampleRate(static_cast<float>(kSampleRate));
        vst.switchOn();
        for (const Setting& setting : testCase.settings) {
            vst.set(indexOf(setting.parameter), setting.vstValue);
        }

        RunningPlugin lv2(bundle, kSampleRate);
        ASSERT_TRUE(lv2.instantiated());
        for (const Setting& setting : testCase.settings) {
            lv2.control(setting.lv2Symbol) = setting.lv2Value;
        }
        lv2.activate();

        // Whatever either sends while it takes its settings stays out of the comparison.
        vst.feed(silence, kBlock);
        // Both sides need silence of the same length, or their engines would meet the input at
        // different points in time.
        lv2.run(silence, kBlock);

        const auto fromVst = vst.feed(input, kBlock);
        auto fromLv2 = stamped(lv2.run(input, kBlock));
        for (auto& midi : fromLv2) {
            // The VST's samples run on from the silence: frame 0 of this LV2 run is sample 300
            // there.
            midi.sample += kBlock;
        }
        // Without a lower bound, two plugins that send nothing would pass as equal.
        EXPECT_GT(fromVst.size(), 20u) << "too few messages to compare";
        EXPECT_EQ(fromLv2, fromVst);
    }
}

} // namespace
