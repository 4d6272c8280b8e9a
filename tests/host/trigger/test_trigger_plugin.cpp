// The built trigger plug-in as a host loads it, through its exported entry: who it is, its
// parameters and texts as its table has them, its programs, and its notes on the samples and with
// the velocities that the trigger's engine gives for the same input.
#include "core/effect_core.h"
#include "host/host_helpers.h"
#include "support/trigger_reference.h"
#include "trigger_device/trigger_device.h"
#include "trigger_device/trigger_identity.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorbel::test {
namespace {

constexpr float kHostRate = 44100.0f;

TEST_F(LoadedPlugin, IsTheTriggerWithItsOwnIdentity) {
    EXPECT_EQ(host.text(vst::effGetEffectName), "vorbel trigger");
    EXPECT_EQ(host.text(vst::effGetProductString), "vorbel trigger");
    EXPECT_EQ(host.text(vst::effGetVendorString), "Pemsik");
    EXPECT_EQ(effect()->uniqueID, 'V' | ('R' << 8) | ('B' << 16) | ('T' << 24));
    EXPECT_EQ(effect()->numParams, 14);
    EXPECT_EQ(effect()->numPrograms, 16);
    EXPECT_EQ(effect()->numInputs, 1);
    vst::VstPinProperties pin{};
    ASSERT_EQ(host.dispatch(vst::effGetOutputProperties, 0, 0, &pin), 1);
    EXPECT_STREQ(pin.label, "vTrg 1");
}

// Worked out from the kit preset, the trigger's defaults.
TEST_F(LoadedPlugin, ShowsItsParametersInTheirUnits) {
    struct Row {
        int32_t index;
        const char* name;
        const char* label;
    };
    const Row rows[] = {
        {kTriggerInputGain, "input gain", "dB"},     {kTriggerHighPass, "high-pass", "Hz"},
        {kTriggerDetectLevel, "detect level", "dB"}, {kTriggerNote, "note", ""},
        {kTriggerNoteLength, "note length", "ms"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(host.text(vst::effGetParamName, row.index), row.name);
        EXPECT_EQ(host.text(vst::effGetParamLabel, row.index), row.label) << row.name;
    }
    EXPECT_FLOAT_EQ(getParameter(kTriggerDetectLevel), 0.25f) << "-54 dB of -72 to 0";
    EXPECT_FLOAT_EQ(getParameter(kTriggerNote), 38.0f / 127.0f);
    // None of the converter's labels past the table.
    EXPECT_EQ(host.text(vst::effGetParamLabel, 14), "");
}

// Every text the host asks for is the one the core gives over the trigger's table, value by value.
TEST_F(LoadedPlugin, EveryTextIsTheTablesText) {
    struct NoOutput final : EffectOutput {
        double sampleRate() const override { return kHostRate; }
        void sendAllNotesOff() override {}
    } output;
    TriggerDevice device;
    EffectCore core(device, output, kTriggerParameterCount);
    core.start();
    for (int32_t index = 0; index < kTriggerParameterCount; ++index) {
        EXPECT_EQ(host.text(vst::effGetParamName, index), core.parameterName(index));
        for (const float value : {0.0f, 0.3f, 1.0f}) {
            setParameter(index, value);
            core.setParameter(index, value);
            char expected[kNameTextLimit + 1] = {};
            core.parameterText(index, '.', expected);
            const std::string shown = host.text(vst::effGetParamDisplay, index);
            // The host's text uses the user's decimal separator.
            std::string normalised = shown;
            for (char& c : normalised) {
                c = c == ',' ? '.' : c;
            }
            EXPECT_EQ(normalised, expected) << "parameter " << index << " at " << value;
        }
    }
}

TEST_F(LoadedPlugin, KeepsAValueInEachProgram) {
    host.dispatch(vst::effSetProgram, 0, 3);
    setParameter(kTriggerNote, 36.0f / 127.0f);
    host.dispatch(vst::effSetProgram, 0, 4);
    EXPECT_FLOAT_EQ(getParameter(kTriggerNote), 38.0f / 127.0f);
    host.dispatch(vst::effSetProgram, 0, 3);
    EXPECT_FLOAT_EQ(getParameter(kTriggerNote), 36.0f / 127.0f);
    char name[] = "kick";
    host.dispatch(vst::effSetProgramName, 0, 0, name);
    EXPECT_EQ(host.text(vst::effGetProgramName), "kick");
}

std::vector<PlacedNote> notesOf(const std::vector<StampedMidi>& midi) {
    std::vector<PlacedNote> notes;
    for (const StampedMidi& m : midi) {
        if ((m.bytes[0] & 0xE0) == 0x80) {
            notes.push_back({m.sample, m.bytes[0], m.bytes[1], m.bytes[2]});
        }
    }
    return notes;
}

TEST(TriggerPlugin, AHitGivesTheEnginesNoteOnItsSampleWithItsVelocity) {
    const std::vector<float> input = spacedBursts();
    const std::vector<PlacedNote> expected = kitEngineNotes(input, kHostRate);
    std::vector<int64_t> hits;
    for (const PlacedNote& note : expected) {
        if (note.status == 0x99 && note.data2 > 0) {
            EXPECT_EQ(note.data1, 38) << "the kit's note on channel 10";
            hits.push_back(note.sample / static_cast<int64_t>(kBurstSpacing));
        }
    }
    ASSERT_EQ(hits.size(), kBurstCount);
    for (size_t burst = 0; burst < hits.size(); ++burst) {
        EXPECT_EQ(hits[burst], static_cast<int64_t>(burst)) << "one note-on in each burst";
    }
    for (const size_t block : {size_t{64}, size_t{512}, size_t{1000}}) {
        PluginInstance plugin;
        ASSERT_TRUE(plugin.opened());
        plugin.setSampleRate(kHostRate);
        plugin.switchOn();
        EXPECT_EQ(notesOf(plugin.feed(input, block)), expected) << "blocks of " << block;
    }
}

} // namespace
} // namespace vorbel::test
