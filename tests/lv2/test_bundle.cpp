// The bundle as lilv reads it from the build folder: the plug-in, its ports with their names,
// ranges, defaults, units and choices, and its presets. The expected values are those the VST
// build shows for its program defaults, worked out by hand.
#include "lv2/lilv_host.h"

#include <lv2/port-props/port-props.h>
#include <lv2/presets/presets.h>
#include <lv2/units/units.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using lv2_test::LilvBundle;

// How a host is told to treat the value. In the control test, continuous stands for none of the
// three port properties, toggle for toggled alone, integer for integer alone, and choice for
// integer and enumeration together.
enum Kind { continuous, integer, toggle, choice };

// One row for each input control. Its position counts: row i is compared with port
// kFirstControlPort + i, so a row put in the wrong place fails on its symbol and shifts the rows
// after it.
struct ExpectedControl {
    const char* symbol;
    const char* name;
    float minimum;
    float maximum;
    float defaultValue;
    Kind kind;
    // The full URI of the unit, or null where the port must not state a unit at all.
    const char* unit;
};

// clang-format off
const std::vector<ExpectedControl> kExpectedControls = {
    {"bypass",          "bypass",          0,         1,      0,      toggle,     nullptr},
    {"midi_channel",    "midi channel",    1,         16,     1,      integer,    nullptr},
    {"status_msg",      "status msg",      0,         4,      0,      choice,     nullptr},
    // 0.99 gives 99.50 messages a second; one in 128 seconds at 0.
    {"resolution",      "resolution",      0.0078125f, 192000, 99.503f, continuous, LV2_UNITS__hz},
    // 0.25 is shown as 100 %.
    {"range_max",       "range max",       0,         400,    100,    continuous, LV2_UNITS__pc},
    {"range_min",       "range min",       0,         100,    0,      continuous, LV2_UNITS__pc},
    {"envelope_attack", "envelope attack", 0,         1000,   10,     continuous, LV2_UNITS__ms},
    {"envelope_decay",  "envelope decay",  0,         1000,   30,     continuous, LV2_UNITS__ms},
    {"cc_msg",          "cc msg",          0,         127,    0,      integer,    nullptr},
    {"note_poliphony",  "note poliphony",  1,         24,     1,      integer,    nullptr},
    {"note_velocity",   "note velocity",   1,         127,    127,    integer,    nullptr},
    {"c",               "c",               0,         1,      0,      toggle,     nullptr},
    {"c_sharp",         "c#",              0,         1,      0,      toggle,     nullptr},
    {"d",               "d",               0,         1,      0,      toggle,     nullptr},
    {"d_sharp",         "d#",              0,         1,      1,      toggle,     nullptr},
    {"e",               "e",               0,         1,      0,      toggle,     nullptr},
    {"f",               "f",               0,         1,      1,      toggle,     nullptr},
    {"f_sharp",         "f#",              0,         1,      0,      toggle,     nullptr},
    {"g",               "g",               0,         1,      1,      toggle,     nullptr},
    {"g_sharp",         "g#",              0,         1,      1,      toggle,     nullptr},
    {"a",               "a",               0,         1,      0,      toggle,     nullptr},
    {"b",               "b",               0,         1,      0,      toggle,     nullptr},
    {"h",               "h",               0,         1,      0,      toggle,     nullptr},
    {"shift",           "shift",           -24,       24,     0,      integer,    LV2_UNITS__semitone12TET},
    // Round(0.2² × 127) = Round(5.08).
    {"note_threshold",  "note threshold",  0,         127,    5,      integer,    LV2_UNITS__midiNote},
    {"lfo_sweep",       "lfo sweep",       0,         10,     0.2f,   continuous, LV2_UNITS__s},
    {"lfo_amp",         "lfo amp",         0,         100,    0,      continuous, LV2_UNITS__pc},
    // Multiples of the sample rate: up to half of it.
    {"lfo_freq",        "lfo freq",        0,         0.5f,   0,      continuous, LV2_UNITS__hz},
    {"lfo_waveform",    "lfo waveform",    0,         8,      0,      choice,     nullptr},
    {"lfo_phase",       "lfo phase",       0,         100,    50,     continuous, LV2_UNITS__pc},
};
// clang-format on

// The audio and MIDI ports come first, the output last.
constexpr uint32_t kFirstControlPort = 3;

// GoogleTest builds a new fixture for each test, so each one loads the bundle into a lilv world of
// its own, and presets loaded by one test are not seen by the next.
class Bundle : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, which is why the bodies use plugin()
    // without checking it for null.
    void SetUp() override {
        ASSERT_NE(bundle.plugin(), nullptr) << "no plug-in " << lv2_test::kPluginUri;
    }

    // The node made by uri() is a temporary that lives until the whole call has returned, so lilv
    // can read it and nothing is left to free.
    bool is(const LilvPort* port, const char* classUri) const {
        return lilv_port_is_a(bundle.plugin(), port, bundle.uri(classUri));
    }
    bool has(const LilvPort* port, const char* propertyUri) const {
        return lilv_port_has_property(bundle.plugin(), port, bundle.uri(propertyUri));
    }
    // Answers a copy, so the text stays valid after the caller frees the node. A null node gives
    // an empty string, which then fails a comparison instead of crashing.
    std::string text(const LilvNode* node) const { return node ? lilv_node_as_string(node) : ""; }

    // The scale points of a port, as value and label, in value order.
    std::vector<std::pair<float, std::string>> scalePoints(const LilvPort* port) const {
        std::vector<std::pair<float, std::string>> points;
        LilvScalePoints* all = lilv_port_get_scale_points(bundle.plugin(), port);
        // Labels are copied into strings here because they belong to the collection, which is
        // freed right after the loop.
        LILV_FOREACH(scale_points, i, all) {
            const LilvScalePoint* point = lilv_scale_points_get(all, i);
            points.emplace_back(lilv_node_as_float(lilv_scale_point_get_value(point)),
                                lilv_node_as_string(lilv_scale_point_get_label(point)));
        }
        lilv_scale_points_free(all);
        // The order of lilv's collection is not that of the values. Pairs compare by value first
        // and by label on a tie, so the tests can compare whole lists and index into them.
        std::sort(points.begin(), points.end());
        return points;
    }

    LilvBundle bundle;
};

TEST_F(Bundle, LoadsFromTheBuildFolderWithItsLibrary) {
    EXPECT_TRUE(lilv_plugin_verify(bundle.plugin()));
    // The name is a new node that the caller frees, whereas the library URI below belongs to the
    // plug-in and must not be freed.
    LilvNode* name = lilv_plugin_get_name(bundle.plugin());
    EXPECT_EQ(text(name), "vorbel");
    lilv_node_free(name);
    char* library =
        lilv_file_uri_parse(text(lilv_plugin_get_library_uri(bundle.plugin())).c_str(), nullptr);
    // The macro is joined to the file name at compile time, so it has to be a string literal
    // without a trailing slash, and it has to spell the folder just as lilv gives the path back.
    EXPECT_STREQ(library, VORBEL_LV2_BUNDLE "/vorbel.so");
    lilv_free(library);
}

TEST_F(Bundle, HasAnAudioInputMidiInAndOutAndTheLastValueAsAnOutput) {
    // 3 ports in front, 30 controls and the output make 34. The check is fatal because the lookups
    // by index below need those ports to exist.
    ASSERT_EQ(lilv_plugin_get_num_ports(bundle.plugin()),
              kFirstControlPort + kExpectedControls.size() + 1);
    struct Fixed {
        const char* symbol;
        const char* type;
        const char* direction;
    };
    // Ardour numbers the controls in port order: with the output last, parameter n is the VST
    // build's parameter n.
    struct Placed {
        // The port's absolute index, counted over all ports and not only the controls.
        uint32_t index;
        Fixed port;
    };
    // The last index is written out: 3 + 30 controls = 33. A control added to the table moves the
    // output, so this number has to change with it.
    const std::vector<Placed> fixed = {
        {0, {"input", LILV_URI_AUDIO_PORT, LILV_URI_INPUT_PORT}},
        {1, {"midi_in", LV2_ATOM__AtomPort, LILV_URI_INPUT_PORT}},
        {2, {"midi_out", LV2_ATOM__AtomPort, LILV_URI_OUTPUT_PORT}},
        {33, {"output", LILV_URI_CONTROL_PORT, LILV_URI_OUTPUT_PORT}},
    };
    for (const Placed& placed : fixed) {
        SCOPED_TRACE(placed.port.symbol);
        const LilvPort* port = lilv_plugin_get_port_by_index(bundle.plugin(), placed.index);
        EXPECT_EQ(text(lilv_port_get_symbol(bundle.plugin(), port)), placed.port.symbol);
        EXPECT_TRUE(is(port, placed.port.type));
        EXPECT_TRUE(is(port, placed.port.direction));
    }
    // Being an atom port says nothing about what it carries; a host connects MIDI to it only if
    // the port also declares MIDI events as supported.
    for (const char* symbol : {"midi_in", "midi_out"}) {
        SCOPED_TRACE(symbol);
        EXPECT_TRUE(lilv_port_supports_event(bundle.plugin(), bundle.port(symbol),
                                             bundle.uri(LV2_MIDI__MidiEvent)));
    }
    // The class list is variadic and ends with the null pointer. One audio port in total, together
    // with the input found at index 0, means that there is no audio output.
    EXPECT_EQ(lilv_plugin_get_num_ports_of_class(bundle.plugin(), bundle.uri(LILV_URI_AUDIO_PORT),
                                                 nullptr),
              1u);
}

TEST_F(Bundle, EachControlHasTheNameRangeDefaultAndUnitOfItsParameter) {
    for (uint32_t i = 0; i < kExpectedControls.size(); ++i) {
        const ExpectedControl& expected = kExpectedControls[i];
        SCOPED_TRACE(expected.symbol);
        const LilvPort* port =
            lilv_plugin_get_port_by_index(bundle.plugin(), kFirstControlPort + i);
        ASSERT_NE(port, nullptr);
        EXPECT_EQ(text(lilv_port_get_symbol(bundle.plugin(), port)), expected.symbol);
        // The port's name comes as a new node to be freed, while its symbol, read above, stays
        // with the port.
        LilvNode* name = lilv_port_get_name(bundle.plugin(), port);
        EXPECT_EQ(text(name), expected.name);
        lilv_node_free(name);
        EXPECT_TRUE(is(port, LILV_URI_CONTROL_PORT) && is(port, LILV_URI_INPUT_PORT));

        // lilv fills these with new nodes, so all three are freed after the comparison. The values
        // are the raw ones of the bundle: for lfo_freq the maximum is 0.5, which a host running at
        // 48000 Hz turns into 24000 Hz.
        LilvNode* defaultValue = nullptr;
        LilvNode* minimum = nullptr;
        LilvNode* maximum = nullptr;
        lilv_port_get_range(bundle.plugin(), port, &defaultValue, &minimum, &maximum);
        EXPECT_FLOAT_EQ(lilv_node_as_float(minimum), expected.minimum);
        EXPECT_FLOAT_EQ(lilv_node_as_float(maximum), expected.maximum);
        EXPECT_FLOAT_EQ(lilv_node_as_float(defaultValue), expected.defaultValue);
        lilv_node_free(defaultValue);
        lilv_node_free(minimum);
        lilv_node_free(maximum);

        // Comparing for equality also catches a property too many: a continuous control marked as
        // integer would lose its fractions in a host and fails here just as a missing mark does.
        EXPECT_EQ(has(port, LV2_CORE__toggled), expected.kind == toggle);
        EXPECT_EQ(has(port, LV2_CORE__integer),
                  expected.kind == integer || expected.kind == choice);
        EXPECT_EQ(has(port, LV2_CORE__enumeration), expected.kind == choice);

        // The result is null for a port without a unit. Both sides then become the empty string,
        // so an unexpected unit fails as well as a missing one.
        LilvNodes* units = lilv_port_get_value(bundle.plugin(), port, bundle.uri(LV2_UNITS__unit));
        EXPECT_EQ(units == nullptr ? "" : text(lilv_nodes_get_first(units)),
                  expected.unit == nullptr ? "" : expected.unit);
        lilv_nodes_free(units);
    }
    // Kind has no value for these two properties, so they are checked by symbol.
    EXPECT_TRUE(has(bundle.port("resolution"), LV2_PORT_PROPS__logarithmic));
    EXPECT_TRUE(has(bundle.port("lfo_freq"), LV2_CORE__sampleRate));
}

// In an LV2 host the host routes MIDI: the device parameters have no port.
TEST_F(Bundle, TheMidiDeviceParametersHaveNoPort) {
    // Names are collected from all ports, not only the controls, so a device parameter would be
    // found at whatever index it had.
    std::set<std::string> names;
    for (uint32_t i = 0; i < lilv_plugin_get_num_ports(bundle.plugin()); ++i) {
        LilvNode* name =
            lilv_port_get_name(bundle.plugin(), lilv_plugin_get_port_by_index(bundle.plugin(), i));
        names.insert(text(name));
        lilv_node_free(name);
    }
    for (const char* device :
         {"midi input device", "midi input?", "output device", "midi output?"}) {
        EXPECT_EQ(names.count(device), 0u) << device;
    }
}

TEST_F(Bundle, EveryChoiceHasItsTextAsAScalePoint) {
    using Points = std::vector<std::pair<float, std::string>>;
    // The whole list is compared, in the value order that scalePoints gives, so an extra, missing
    // or renumbered choice fails too.
    EXPECT_EQ(scalePoints(bundle.port("status_msg")), (Points{{0, "cc message"},
                                                              {1, "program change"},
                                                              {2, "channel aftertouch"},
                                                              {3, "pitch wheel"},
                                                              {4, "note"}}));
    EXPECT_EQ(scalePoints(bundle.port("lfo_waveform")), (Points{{0, "sin"},
                                                                {1, "|sin|"},
                                                                {2, "bounce"},
                                                                {3, "tri-sin"},
                                                                {4, "triangle"},
                                                                {5, "saw down"},
                                                                {6, "saw up"},
                                                                {7, "sqr"},
                                                                {8, "white noise"}}));
    for (const char* flag : {"bypass", "c", "c_sharp", "h"}) {
        EXPECT_EQ(scalePoints(bundle.port(flag)), (Points{{0, "False"}, {1, "True"}})) << flag;
    }
    const Points channels = scalePoints(bundle.port("midi_channel"));
    // Fatal, since front() and back() must not be called on an empty list.
    ASSERT_EQ(channels.size(), 16u);
    EXPECT_EQ(channels.front(), (std::pair<float, std::string>{1, "channel 1"}));
    EXPECT_EQ(channels.back(), (std::pair<float, std::string>{16, "channel 16"}));
    const Points controllers = scalePoints(bundle.port("cc_msg"));
    ASSERT_EQ(controllers.size(), 128u);
    // With 128 sorted points the index should equal the controller number; comparing the pair
    // checks the number along with the text.
    EXPECT_EQ(controllers[7], (std::pair<float, std::string>{7, "[7] Channel Volume"}));
    EXPECT_EQ(controllers[123], (std::pair<float, std::string>{123, "[123] [CMM] All Notes Off"}));
    // Only the value 1 has a text. The port goes up to 24 and is a plain integer in the table
    // above, so the other values have no label.
    EXPECT_EQ(scalePoints(bundle.port("note_poliphony")), (Points{{1, "mono"}}));
}

// A preset's label and its control values by symbol, as a host restores them.
struct RestoredPreset {
    // Empty if the preset has no label; the preset then counts as a named one and fails the
    // comparison of names.
    std::string label;
    std::map<std::string, float> controls;
};

// Reads the presets through lilv's state functions without an instance. Both preset tests call it
// and share the result out by label: those starting with "program " go to one, the rest to the
// other. Without presets the list is empty, and the tests fail on their sets of names.
std::vector<RestoredPreset> restoredPresets(lv2_test::LilvBundle& bundle) {
    std::vector<RestoredPreset> restored;
    LilvNodes* presets = lilv_plugin_get_related(bundle.plugin(), bundle.uri(LV2_PRESETS__Preset));
    if (presets == nullptr) {
        return restored;
    }
    LILV_FOREACH(nodes, i, presets) {
        const LilvNode* preset = lilv_nodes_get(presets, i);
        // The label and the values can be in a file of the preset's own, which lilv reads only
        // when asked. This has to come before the label query and before the state is made.
        EXPECT_GE(lilv_world_load_resource(bundle.world(), preset), 0);
        // The null argument marks the part of the statement that is looked for, here the object.
        LilvNode* label =
            lilv_world_get(bundle.world(), preset, bundle.uri(LILV_NS_RDFS "label"), nullptr);
        RestoredPreset one{label != nullptr ? lilv_node_as_string(label) : "", {}};
        lilv_node_free(label);
        // Building the state needs a URID map. It is declared before the state and so outlives it,
        // and a new one for each preset keeps them independent.
        lv2_test::UridMap map;
        LilvState* state = lilv_state_new_from_world(bundle.world(), map.feature(), preset);
        EXPECT_NE(state, nullptr) << one.label;
        if (state != nullptr) {
            // The presets consist of port values alone. A property here would be state that the
            // restore below, which has no instance, could not apply.
            EXPECT_EQ(lilv_state_get_num_properties(state), 0u);
            lilv_state_restore(
                state, nullptr,
                [](const char* symbol, void* data, const void* value, uint32_t, uint32_t) {
                    // The size and type arrive as the two unnamed arguments and are not looked at,
                    // so this relies on the presets storing their port values as floats.
                    static_cast<RestoredPreset*>(data)->controls[symbol] =
                        *static_cast<const float*>(value);
                },
                &one, 0, nullptr);
            lilv_state_free(state);
        }
        restored.push_back(std::move(one));
    }
    lilv_nodes_free(presets);
    return restored;
}

// The programs of the VST build, with their names and values: every one holds the defaults.
TEST_F(Bundle, TheSixteenProgramsArePresetsWithTheirNames) {
    std::set<std::string> labels;
    for (const RestoredPreset& preset : restoredPresets(bundle)) {
        if (!preset.label.starts_with("program ")) {
            continue;
        }
        labels.insert(preset.label);
        // A preset that left a control out would leave it at whatever the host had before, so the
        // full number of 30 is required.
        EXPECT_EQ(preset.controls.size(), kExpectedControls.size());
        EXPECT_FLOAT_EQ(preset.controls.at("resolution"), 99.503f);
        EXPECT_FLOAT_EQ(preset.controls.at("note_threshold"), 5);
    }
    std::set<std::string> expected;
    for (int program = 0; program < 16; ++program) {
        expected.insert("program " + std::to_string(program));
    }
    // Comparing the sets catches missing and surplus labels, but two presets with the same label
    // count as one.
    EXPECT_EQ(labels, expected);
}

// Every preset of the preset table, by its name, with every control: its own values in the
// controls' units, the rest at the defaults.
TEST_F(Bundle, ThePresetsComeWithThePlugInInTheControlsUnits) {
    std::map<std::string, RestoredPreset> named;
    for (const RestoredPreset& preset : restoredPresets(bundle)) {
        if (!preset.label.starts_with("program ")) {
            named[preset.label] = preset;
        }
    }
    std::set<std::string> names;
    for (const auto& [name, preset] : named) {
        names.insert(name);
        EXPECT_EQ(preset.controls.size(), kExpectedControls.size()) << name;
    }
    EXPECT_EQ(names, (std::set<std::string>{"expression", "expression-smooth", "level-gate",
                                            "modulation", "pitch-bend-up"}));
    // A selection of values, some of them defaults. In level-gate, f and d_sharp are on by default
    // and must be switched off by the preset, while g is on in both.
    const struct {
        const char* preset;
        const char* symbol;
        float value;
    } cases[] = {
        {"expression", "status_msg", 0},
        {"expression", "cc_msg", 11},
        {"expression", "resolution", 250},
        {"expression", "envelope_decay", 100},
        {"expression", "range_max", 140},
        {"expression", "note_threshold", 5},
        {"expression-smooth", "resolution", 50},
        {"expression-smooth", "envelope_attack", 300},
        {"modulation", "cc_msg", 1},
        {"pitch-bend-up", "status_msg", 3},
        {"pitch-bend-up", "range_min", 50.0046f},
        {"pitch-bend-up", "range_max", 100},
        {"level-gate", "status_msg", 4},
        {"level-gate", "midi_channel", 10},
        {"level-gate", "shift", -24},
        {"level-gate", "note_threshold", 103},
        {"level-gate", "resolution", 192000},
        {"level-gate", "range_min", 85},
        {"level-gate", "g", 1},
        {"level-gate", "f", 0},
        {"level-gate", "d_sharp", 0},
        {"level-gate", "lfo_amp", 0},
    };
    for (const auto& c : cases) {
        // Checked first because operator[] would add an empty preset for an unknown name, and at()
        // would then throw without saying which preset was missing.
        ASSERT_TRUE(named.contains(c.preset)) << c.preset;
        EXPECT_FLOAT_EQ(named[c.preset].controls.at(c.symbol), c.value)
            << c.preset << " " << c.symbol;
    }
}

} // namespace

namespace {

// A host that offers a sample rate of 0, a negative or infinite one or NaN gets no instance.
TEST_F(Bundle, RefusesAnInstanceForASampleRateThatIsNoRate) {
    // NAN and INFINITY are floats; the casts give the list a single element type, without which it
    // would not compile.
    for (double rate : {0.0, -48000.0, static_cast<double>(NAN), static_cast<double>(INFINITY)}) {
        // When lilv gives no instance, the constructor returns before touching ports and the
        // destructor has nothing to free, so the object may be dropped without being activated.
        lv2_test::RunningPlugin instance(bundle, rate);
        EXPECT_FALSE(instance.instantiated()) << rate;
    }
    // The counterpart with an ordinary rate: it shows that the refusals above come from the rate
    // and not from a library that cannot be loaded.
    lv2_test::RunningPlugin instance(bundle, 48000);
    EXPECT_TRUE(instance.instantiated());
}

} // namespace
