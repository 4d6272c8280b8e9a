// The parameters as a VST 3 host sees them: the same names, labels and value texts as the VST 2.x
// build (loaded beside it), texts that follow the sample rate as there, round trips between
// normalised values, plain values and texts for every parameter, and the flags of the special
// ones.
#include "converter/parameter.h"
#include "host/loaded_plugin.h"
#include "vst3/plugin_instance.h"
#include "vst3_interfaces/text_utf16.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

namespace vst3_test {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using vorbel::PluginHost;

// The rows a VST 3 host gets: everything but the four of the MIDI devices.
constexpr int32_t kRowsWithAPlace = 30;
// The output row lies outside the first thirty, so the tests below name it separately wherever
// they limit themselves to those rows.
constexpr int32_t kOutputRow = indexOf(Parameter::output);
// Both ends of the normalised range, plus values that fall on steps and between them.
const std::vector<float> kValues = {0.0f, 0.1f, 0.25f, 0.5f, 0.7f, 0.75f, 0.99f, 1.0f};

// Holds one instance of each build side by side, so that a test can put the same question to both.
// GoogleTest makes a new fixture for every test, so no values carry over from one to the next.
class Parameters : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(plugin.made());
        ASSERT_NE(vst2.open(vorbel::test::builtLibrary().entry()), nullptr);
    }

    // The VST 2.x build's text of `index` at `value`, the other values as a fresh program has
    // them.
    std::string vst2Text(int32_t index, float value) {
        // Reads the current value first and puts it back after taking the text. Otherwise each
        // call would leave its value behind and change the state in which the next text is taken.
        vst::AEffect* effect = vst2.effect();
        const float before = effect->getParameter(effect, index);
        effect->setParameter(effect, index, value);
        std::string text = vst2.text(vst::effGetParamDisplay, index);
        effect->setParameter(effect, index, before);
        return text;
    }

    PluginInstance plugin;
    PluginHost vst2;
};

TEST_F(Parameters, TheRowsWithAPlaceAndTheBindingsOwn) {
    // A set drops duplicates, so it has as many entries as the parameter list only if no ID occurs
    // twice.
    std::set<ParamID> ids;
    int32_t bypasses = 0;
    for (const ParameterInfo& info : plugin.parameters()) {
        ids.insert(info.id);
        bypasses += (info.flags & ParameterInfo::kIsBypass) != 0 ? 1 : 0;
    }
    EXPECT_EQ(ids.size(), plugin.parameters().size()) << "every ID once";
    // 33 in all: the thirty rows, the read-only output row, the program and the reset parameter
    // that controller 123 leads to.
    EXPECT_EQ(plugin.parameters().size(), static_cast<size_t>(kRowsWithAPlace + 3));
    for (int32_t row = 0; row < kRowsWithAPlace; ++row) {
        EXPECT_EQ(ids.count(static_cast<ParamID>(row)), 1u) << row;
    }
    EXPECT_EQ(ids.count(kOutputRow), 1u);
    for (int32_t row = indexOf(Parameter::inputDevice); row <= indexOf(Parameter::outputEnabled);
         ++row) {
        EXPECT_EQ(ids.count(static_cast<ParamID>(row)), 0u) << "a VST 3 host routes MIDI";
    }
    EXPECT_EQ(bypasses, 1);

    for (const ParameterInfo& info : plugin.parameters()) {
        SCOPED_TRACE(info.id);
        const bool automatable = (info.flags & ParameterInfo::kCanAutomate) != 0;
        if (info.id == 0) {
            EXPECT_NE(info.flags & ParameterInfo::kIsBypass, 0);
            // A step count is one less than the number of states, so 1 means on or off, and the 15
            // expected of the program parameter means sixteen programs.
            EXPECT_EQ(info.stepCount, 1);
        } else if (info.id == kOutputRow) {
            EXPECT_NE(info.flags & ParameterInfo::kIsReadOnly, 0);
            EXPECT_FALSE(automatable);
        } else if ((info.flags & ParameterInfo::kIsProgramChange) != 0) {
            EXPECT_EQ(info.stepCount, 15);
            EXPECT_EQ(info.unitId, kRootUnitId);
        } else if (info.id == plugin.controllerParameter(123)) {
            EXPECT_NE(info.flags & ParameterInfo::kIsHidden, 0);
            EXPECT_FALSE(automatable);
        } else {
            // Any parameter not singled out above has to be open to automation and writable.
            EXPECT_TRUE(automatable);
            EXPECT_EQ(info.flags & ParameterInfo::kIsReadOnly, 0);
        }
    }
}

TEST_F(Parameters, NamesLabelsDefaultsAndTextsAreThoseOfTheVst2Build) {
    for (const ParameterInfo& info : plugin.parameters()) {
        // Skips the program and reset parameters, which have no row in the VST 2.x build and so
        // nothing to be compared with.
        if (info.id >= static_cast<ParamID>(kRowsWithAPlace) && info.id != kOutputRow) {
            continue;
        }
        const auto index = static_cast<int32_t>(info.id);
        SCOPED_TRACE(vst2.text(vst::effGetParamName, index));
        EXPECT_EQ(vst3_text::narrow(info.title), vst2.text(vst::effGetParamName, index));
        EXPECT_EQ(vst3_text::narrow(info.units), vst2.text(vst::effGetParamLabel, index));
        // The VST 2.x instance is fresh and vst2Text restores what it changes, so its current
        // value is still the default.
        EXPECT_FLOAT_EQ(static_cast<float>(info.defaultNormalizedValue),
                        vst2.effect()->getParameter(vst2.effect(), index));
        // This row is read-only, so it is compared only at its current value instead of being set
        // to each of the test values.
        if (info.id == kOutputRow) {
            EXPECT_EQ(plugin.text(info.id, plugin.controller->getParamNormalized(info.id)),
                      vst2.text(vst::effGetParamDisplay, index));
            continue;
        }
        for (float value : kValues) {
            EXPECT_EQ(plugin.text(info.id, value), vst2Text(index, value)) << "at " << value;
        }
    }
}

TEST_F(Parameters, TextsFollowTheSampleRateAsInTheVst2Build) {
    const int32_t index = indexOf(Parameter::lfoFrequency);
    const std::string at44100 = plugin.text(static_cast<ParamID>(index), 0.5);
    ASSERT_TRUE(plugin.start(96000));
    // The VST 2.x build gets the rate first and is switched on afterwards, the counterpart of
    // start on the other side.
    vst2.dispatch(vst::effSetSampleRate, 0, 0, nullptr, 96000.0f);
    vst2.dispatch(vst::effMainsChanged, 0, 1);
    const std::string at96000 = plugin.text(static_cast<ParamID>(index), 0.5);
    // Makes sure that the rate matters to this text at all. Otherwise the comparison below would
    // hold even if both builds ignored it.
    EXPECT_NE(at96000, at44100);
    EXPECT_EQ(at96000, vst2Text(index, 0.5f));
}

TEST_F(Parameters, NormalisedPlainAndTextRoundTrips) {
    for (const ParameterInfo& info : plugin.parameters()) {
        // Leaves the thirty rows and the program parameter, while the output and reset parameters
        // are passed over.
        if (info.id >= static_cast<ParamID>(kRowsWithAPlace) &&
            (info.flags & ParameterInfo::kIsProgramChange) == 0) {
            continue;
        }
        SCOPED_TRACE(vst3_text::narrow(info.title));
        for (float value : kValues) {
            SCOPED_TRACE(value);
            // A value of whole plain steps comes back as its step, any other as itself.
            const double plain = plugin.controller->normalizedParamToPlain(info.id, value);
            const double back = plugin.controller->plainParamToNormalized(info.id, plain);
            // The plain value must survive the way back exactly, even where the normalised value
            // has moved onto a step.
            EXPECT_EQ(plugin.controller->normalizedParamToPlain(info.id, back), plain);
            // Whole plain values are left out because they may be the result of rounding, in which
            // case the original value cannot be recovered.
            if (info.stepCount == 0 && plain != std::round(plain)) {
                EXPECT_NEAR(back, value, 1e-6);
            }

            const std::string text = plugin.text(info.id, value);
            String128 written{};
            vst3_text::widen(text, written);
            // Starts outside 0..1, so it cannot be mistaken for a value the call has read.
            ParamValue read = -1;
            ASSERT_EQ(plugin.controller->getParamValueByString(info.id, written, read), kResultOk)
                << text;
            // A text shows a limited number of digits, so the value read back may differ slightly
            // from the one given. What must hold is that it shows the same text again.
            EXPECT_EQ(plugin.text(info.id, read), text);

            // The program is one of the list's; a parameter keeps the value as given.
            ASSERT_EQ(plugin.controller->setParamNormalized(info.id, value), kResultOk);
            const bool program = (info.flags & ParameterInfo::kIsProgramChange) != 0;
            // With sixteen programs the value settles on the nearest fifteenth: 0.5 gives 7.5,
            // rounded to 8, and reads back as 8/15, about 0.533. Other parameters must not round,
            // even those with steps.
            EXPECT_DOUBLE_EQ(plugin.controller->getParamNormalized(info.id),
                             program ? std::round(value * 15.0) / 15.0 : value);
        }
    }
}

TEST_F(Parameters, ProgramNamesAreAList) {
    ASSERT_NE(plugin.unitInfo, nullptr);
    ASSERT_EQ(plugin.unitInfo->getProgramListCount(), 1);
    ProgramListInfo list{};
    ASSERT_EQ(plugin.unitInfo->getProgramListInfo(0, list), kResultOk);
    EXPECT_EQ(list.programCount, 16);
    ASSERT_EQ(plugin.unitInfo->getUnitCount(), 1);
    UnitInfo unit{};
    ASSERT_EQ(plugin.unitInfo->getUnitInfo(0, unit), kResultOk);
    EXPECT_EQ(unit.id, kRootUnitId);
    // The root unit has to point at the list by its ID, since that link is how a host finds the
    // program names.
    EXPECT_EQ(unit.programListId, list.id);
    for (int32 program = 0; program < 16; ++program) {
        String128 name{};
        ASSERT_EQ(plugin.unitInfo->getProgramName(list.id, program, name), kResultOk);
        EXPECT_EQ(vst3_text::narrow(name), "program " + std::to_string(program));
        // The name from the list and the text of the program parameter must agree, with program n
        // at n/15: program 3 sits at 0.2.
        EXPECT_EQ(plugin.text(plugin.programParameter(), program / 15.0), vst3_text::narrow(name));
    }
    String128 name{};
    // 16 is the first program past the end, and the next line asks for a list ID that does not
    // exist.
    EXPECT_NE(plugin.unitInfo->getProgramName(list.id, 16, name), kResultOk);
    EXPECT_NE(plugin.unitInfo->getProgramName(list.id + 1, 0, name), kResultOk);
}

TEST_F(Parameters, ControllersZeroTo29And123AreAssignedOnEveryChannel) {
    ASSERT_NE(plugin.midiMapping, nullptr);
    const ParamID reset = plugin.controllerParameter(123);
    for (int16 channel = 0; channel < 16; ++channel) {
        for (int16 controller = 0; controller < 128; ++controller) {
            // Reset for every query, so that an ID left from the previous controller cannot pass
            // for an answer.
            ParamID id = kNoParamId;
            const bool assigned = plugin.midiMapping->getMidiControllerAssignment(
                                      0, channel, controller, id) == kResultTrue;
            if (controller < kRowsWithAPlace) {
                // The controller number is the parameter ID itself, so controller 7 moves
                // parameter 7, on every channel alike.
                EXPECT_TRUE(assigned && id == static_cast<ParamID>(controller)) << controller;
            } else if (controller == 123) {
                EXPECT_TRUE(assigned && id == reset);
            } else {
                EXPECT_FALSE(assigned) << controller;
            }
        }
    }
    ParamID id = kNoParamId;
    // Controller 7 is assigned on bus 0, so the refusal here can come only from the bus index, as
    // there is a single event input.
    EXPECT_NE(plugin.midiMapping->getMidiControllerAssignment(1, 0, 7, id), kResultTrue);
}

} // namespace
} // namespace vst3_test
