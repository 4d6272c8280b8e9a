// The trigger behind the effect core, as every binding reaches it: its table in plain units, the
// presets as host values of that table, parameters applied and read back, texts, MIDI control,
// and notes out of the core's process.
#include "core/effect_core.h"
#include "parameters/parameter_mapping.h"
#include "trigger_device/trigger_device.h"
#include "trigger_device/trigger_identity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double kRate = 44100.0;

// The host as the core sees it. The rate is a plain field, so that a test can change it between
// two calls.
class Output final : public EffectOutput {
public:
    double sampleRate() const override { return rate; }
    void sendAllNotesOff() override { ++allNotesOff; }
    double rate = kRate;
    int allNotesOff = 0;
};

class Recorder final : public MessageSink {
public:
    void send(const EngineMessage& m) override { messages.push_back(m); }
    void setOutputValue(float) override {}
    std::vector<EngineMessage> messages;
};

class TriggerBehindTheCore : public ::testing::Test {
protected:
    void SetUp() override { core.start(); }

    double plainOf(int32_t index) {
        return plainValue(core.table()[index], core.getParameter(index), kRate);
    }
    std::string text(int32_t index) const {
        char buffer[kNameTextLimit + 1] = {};
        core.parameterText(index, '.', buffer);
        return buffer;
    }
    void usePreset(const TriggerSettings& settings) {
        // The values must come in the order of the table, as the loop uses one index for both.
        // They go in one at a time, by the core's own setter.
        const auto values = presetHostValues(settings, kRate);
        for (int32_t i = 0; i < kTriggerParameterCount; ++i) {
            core.setParameter(i, values[static_cast<size_t>(i)]);
        }
    }
    std::vector<EngineMessage> clickThrough() {
        // 100 ms at 44.1 kHz in a single block: the click at sample 100 and a 50 ms note (2205
        // samples) both fit, so the note-on and the note-off have offsets from the same start.
        std::vector<float> input(4410, 0.0f);
        input[100] = 0.9f;
        Recorder recorder;
        core.process(input.data(), static_cast<int32_t>(input.size()), recorder);
        return recorder.messages;
    }

    const std::vector<float> silence = std::vector<float>(44100, 0.0f);
    TriggerDevice device;
    Output output;
    // Declared after the device and the output it is given: members are built in this order and
    // destroyed in reverse, so both outlive the core.
    EffectCore core{device, output, kTriggerParameterCount};
};

TEST_F(TriggerBehindTheCore, AFreshProgramHoldsTheKitPreset) {
    const auto kit = presetHostValues(kTriggerPresets[kKitPreset].settings, kRate);
    for (int32_t i = 0; i < kTriggerParameterCount; ++i) {
        EXPECT_FLOAT_EQ(core.table()[i].hostDefault, kit[static_cast<size_t>(i)])
            << core.parameterName(i);
    }
    const TriggerSettings& s = kTriggerPresets[kKitPreset].settings;
    // The table counts channels from 1 and the settings from 0, hence the 1 added below: channel 9
    // of the preset is 10 in plain units.
    const std::pair<int32_t, double> plain[] = {
        {kTriggerInputGain, s.inputGainDb},
        {kTriggerHighPass, s.highPassHz},
        {kTriggerDetectLevel, s.detectDb},
        {kTriggerReleaseLevel, s.releaseDb},
        {kTriggerRise, s.riseDb},
        {kTriggerShortestInterval, s.shortestIntervalMs},
        {kTriggerNote, s.note},
        {kTriggerChannel, s.channel + 1.0},
        {kTriggerNoteLength, s.noteLengthMs},
    };
    for (const auto& [index, expected] : plain) {
        // A host value is a float, so the way through it can leave a small rounding error, which
        // this check allows. The one after it allows none.
        EXPECT_NEAR(plainOf(index), expected, 1e-3) << core.parameterName(index);
        // As settings and LV2 defaults write them: the preset's own numbers, "0" for no gain.
        EXPECT_EQ(shortestPlain(core.table()[index], core.getParameter(index), kRate), expected)
            << core.parameterName(index);
    }
}

TEST_F(TriggerBehindTheCore, EveryRowComesBackFromItsPlainValue) {
    for (int32_t i = 0; i < kTriggerParameterCount; ++i) {
        const ParameterDescription& row = core.table()[i];
        for (float v : {0.0f, 0.1f, 0.25f, 0.5f, 0.75f, 1.0f}) {
            // Compared in plain units after the round trip: where a row rounds to whole steps, the
            // host value may come back changed, but the plain one may not.
            const double plain = plainValue(row, v, kRate);
            EXPECT_NEAR(plainValue(row, hostValue(row, plain, kRate), kRate), plain, 1e-3)
                << row.name << " at " << v;
        }
    }
}

TEST_F(TriggerBehindTheCore, EachPresetGivesItsNoteOnItsChannel) {
    for (const TriggerPreset& preset : kTriggerPresets) {
        usePreset(preset.settings);
        // A tone burst in the middle of the preset's band.
        const double highPass = preset.settings.highPassHz;
        const double lowPass = std::min(double{preset.settings.lowPassHz}, kRate / 2.0);
        // With no high-pass, half the upper limit; with no low-pass, 1.5 times the high-pass, held
        // to 18 kHz (10 kHz gives 15, 13 kHz gives 18 and not 19.5); with both, the geometric
        // mean, so 100 and 400 Hz give 200.
        const double hertz = highPass <= 0.0          ? lowPass / 2.0
                             : lowPass >= kRate / 2.0 ? std::min(highPass * 1.5, 18000.0)
                                                      : std::sqrt(highPass * lowPass);
        std::vector<float> input(8820, 0.0f);
        for (size_t i = 441; i < 4410; ++i) {
            input[i] = static_cast<float>(
                0.9 * std::sin(2.0 * std::numbers::pi * hertz * static_cast<double>(i) / kRate));
        }
        Recorder recorder;
        core.process(input.data(), static_cast<int32_t>(input.size()), recorder);
        ASSERT_FALSE(recorder.messages.empty()) << preset.name << " at " << hertz << " Hz";
        EXPECT_EQ(recorder.messages[0].status, 0x99) << preset.name;
        EXPECT_EQ(recorder.messages[0].data1, preset.settings.note) << preset.name;
        // A second of silence gives this preset's note time to end. Left sounding, its note-off
        // could come first in the next preset's recorder, where a note-on is expected.
        core.process(silence.data(), static_cast<int32_t>(silence.size()), recorder);
    }
}

TEST_F(TriggerBehindTheCore, ValuesReadBackAndShowInTheirUnits) {
    core.setParameter(kTriggerHighPass, 0.0f);
    EXPECT_EQ(text(kTriggerHighPass), "off");
    core.setParameter(kTriggerLowPass, 1.0f);
    EXPECT_EQ(text(kTriggerLowPass), "off");
    core.setParameter(kTriggerNote, 36.0f / 127.0f);
    EXPECT_EQ(device.state().trigger().note(), 36);
    EXPECT_FLOAT_EQ(core.getParameter(kTriggerNote), 36.0f / 127.0f);
    core.setParameter(kTriggerChannel, 0.0f);
    EXPECT_EQ(device.state().trigger().channel(), 0);
    EXPECT_EQ(std::string(core.parameterLabel(kTriggerDetectLevel)), "dB");
    EXPECT_EQ(std::string(core.parameterName(kTriggerDetectLevel)), "detect level");
}

TEST_F(TriggerBehindTheCore, AControllerSetsTheParameterOfItsNumber) {
    // 0xB0 is a control change on the first channel. Its controller number is taken as the
    // parameter's index, and its value 42 as 42 / 127 of the range, which is note 42.
    core.handleMidiMessage(0xB0, static_cast<uint8_t>(kTriggerNote), 42);
    EXPECT_EQ(device.state().trigger().note(), 42);
    const auto messages = clickThrough();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0].data1, 42);
}

// The core prepares the device before every value it applies; a rate the trigger already has
// changes nothing, a new one reaches it with the next values, as on a host's resume.
TEST_F(TriggerBehindTheCore, ANewSampleRateReachesTheTriggerWithTheNextValues) {
    const auto noteLength = [this] {
        const auto messages = clickThrough();
        // Not ASSERT, which only a function returning void may use. The -1 keeps a wrong count
        // from reading past the end and fails the caller's check too.
        EXPECT_EQ(messages.size(), 2u);
        return messages.size() == 2 ? messages[1].frameOffset - messages[0].frameOffset : -1;
    };
    // The kit's notes last 50 ms: 2205 samples at 44.1 kHz, 1102.5 rounded to 1103 at 22.05 kHz.
    EXPECT_EQ(noteLength(), 2205);
    output.rate = 22050.0;
    // Writes the note's own value back: the setting stays as it was, but the call carries the new
    // rate to the trigger.
    core.setParameter(kTriggerNote, core.getParameter(kTriggerNote));
    EXPECT_EQ(noteLength(), 1103);
    output.rate = kRate;
    core.resume();
    EXPECT_EQ(noteLength(), 2205);
    core.setParameter(kTriggerNoteLength, core.getParameter(kTriggerNoteLength));
    EXPECT_EQ(noteLength(), 2205);
}

TEST(TriggerDeviceForBindings, IsMadeAndEndedWithoutKnowingItsType) {
    // The caller owns the device and gives it back through destroyTriggerDevice, seeing only the
    // base type throughout.
    Device* device = createTriggerDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->table().size(), kTriggerParameterCount);
    EXPECT_STREQ(device->table()[kTriggerNote].symbol, "note");
    destroyTriggerDevice(device);
}

TEST(TriggerIdentity, IsItsOwn) {
    EXPECT_STREQ(kTriggerName, "vorbel trigger");
    EXPECT_EQ(kTriggerUniqueId, 0x54425256); // "VRBT", 'V' in the lowest byte
    EXPECT_NE(std::string(kTriggerPluginUri), "https://vorbel.invalid/lv2/vorbel");
}

} // namespace
