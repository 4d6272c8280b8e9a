// The trigger's LV2 bundle as lilv finds and runs it: its identity, a control for every row of
// its table in the row's plain units, its presets, and its notes on the samples and with the
// velocities that the trigger's engine gives.
#include "lv2/lilv_host.h"
#include "parameters/parameter_mapping.h"
#include "support/trigger_reference.h"
#include "trigger_device/trigger_device.h"
#include "trigger_device/trigger_identity.h"

#include <lilv/lilv.h>
#include <lv2/presets/presets.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace lv2_test {
namespace {

// Loads the trigger's bundle through lilv and holds it against the program's own table and engine.
// The ports are compared row by row with the table of a TriggerDevice, the presets by their
// labels, and the notes of a running instance with a reference computed from the same input. Each
// test first checks that lilv found the plugin, as the rest depends on it.
constexpr double kRate = 44100.0;

class TriggerBundle : public ::testing::Test {
protected:
    LilvBundle bundle{VORBEL_TRIGGER_LV2_BUNDLE, kTriggerPluginUri};
};

TEST_F(TriggerBundle, DescribesTheTriggerAndAControlForEveryRow) {
    ASSERT_NE(bundle.plugin(), nullptr);
    LilvNode* name = lilv_plugin_get_name(bundle.plugin());
    EXPECT_STREQ(lilv_node_as_string(name), "vorbel trigger");
    lilv_node_free(name);
    ASSERT_EQ(lilv_plugin_get_num_ports(bundle.plugin()), 3u + kTriggerParameterCount)
        << "audio in, MIDI in and out, and the controls; no output control";
    const TriggerDevice device;
    for (int32_t index = 0; index < kTriggerParameterCount; ++index) {
        const ParameterDescription& row = device.table()[index];
        const LilvPort* port = bundle.port(row.symbol);
        ASSERT_NE(port, nullptr) << row.symbol;
        // Ports 0 to 2 are the audio and MIDI ones, so row 0 is port 3, and the controls have to
        // keep the table's order.
        EXPECT_EQ(lilv_port_get_index(bundle.plugin(), port), 3u + static_cast<uint32_t>(index));
        // lilv allocates these three for the caller, who has to free them.
        LilvNode *fallback = nullptr, *lowest = nullptr, *highest = nullptr;
        lilv_port_get_range(bundle.plugin(), port, &fallback, &lowest, &highest);
        EXPECT_FLOAT_EQ(lilv_node_as_float(lowest), static_cast<float>(row.lower)) << row.symbol;
        EXPECT_FLOAT_EQ(lilv_node_as_float(highest), static_cast<float>(row.upper)) << row.symbol;
        // Unlike the bounds, the default goes through the row's mapping at the sample rate before
        // it can be compared with the port's plain value; the tolerance takes up the rounding.
        EXPECT_NEAR(lilv_node_as_float(fallback), plainValue(row, row.hostDefault, kRate), 1e-4)
            << row.symbol;
        lilv_node_free(fallback);
        lilv_node_free(lowest);
        lilv_node_free(highest);
    }
}

TEST_F(TriggerBundle, OffersEachOfItsPresetsByName) {
    ASSERT_NE(bundle.plugin(), nullptr);
    LilvBundle::Node presetClass = bundle.uri(LV2_PRESETS__Preset);
    LilvNodes* presets = lilv_plugin_get_related(bundle.plugin(), presetClass);
    LilvBundle::Node label = bundle.uri(LILV_NS_RDFS "label");
    std::set<std::string> names;
    LILV_FOREACH(nodes, i, presets) {
        const LilvNode* preset = lilv_nodes_get(presets, i);
        // A preset's label may stand in a file that the manifest only refers to, and is found once
        // that file is loaded.
        lilv_world_load_resource(bundle.world(), preset);
        LilvNodes* labels = lilv_world_find_nodes(bundle.world(), preset, label, nullptr);
        if (labels != nullptr && lilv_nodes_size(labels) > 0) {
            names.insert(lilv_node_as_string(lilv_nodes_get_first(labels)));
        }
        lilv_nodes_free(labels);
    }
    // Freed only after the loop, since the presets taken from the collection belong to it.
    lilv_nodes_free(presets);
    EXPECT_EQ(names, (std::set<std::string>{"kit", "kick", "snare", "closed-hat", "open-hat",
                                            "high-tom", "low-tom"}));
}

TEST_F(TriggerBundle, AHitGivesTheEnginesNoteOnItsSampleWithItsVelocity) {
    ASSERT_NE(bundle.plugin(), nullptr);
    const std::vector<float> input = vorbel::test::spacedBursts();
    const std::vector<vorbel::test::PlacedNote> expected =
        vorbel::test::kitEngineNotes(input, kRate);
    // Rules out an empty reference, which an instance that sends nothing would match.
    ASSERT_GE(expected.size(), vorbel::test::kBurstCount);
    // A hit can fall on another frame within a block of 64 than within one of 512, and must still
    // come out on the same sample.
    for (const uint32_t block : {64u, 512u}) {
        RunningPlugin plugin(bundle, kRate);
        ASSERT_TRUE(plugin.instantiated());
        plugin.activate();
        std::vector<vorbel::test::PlacedNote> notes;
        for (const Midi& message : plugin.run(input, block)) {
            // Keeps note-offs and note-ons on any channel: 0x89 and 0x99 both mask to 0x80, while
            // a controller's 0xB0 gives 0xA0 and is dropped.
            if ((message.bytes[0] & 0xE0) == 0x80) {
                notes.push_back(
                    {message.frame, message.bytes[0], message.bytes[1], message.bytes[2]});
            }
        }
        EXPECT_EQ(notes, expected) << "blocks of " << block;
    }
}

} // namespace
} // namespace lv2_test
