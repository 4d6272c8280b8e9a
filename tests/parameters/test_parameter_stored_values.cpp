// What applying and reading back does to the stored parameter values and to the values of the
// current program, which a host can only see later, when the values are applied again.
#include "converter/parameter.h"
#include "midi_port/fake_midi_platform.h"
#include "plugin/uPlugin.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace {

// No host callback: the effect's deliveries to the host go nowhere.
class StoredValues : public testing::Test {
protected:
    // Reads through parameterValue, because getParameter can rewrite the stored value it is asked
    // for.
    std::array<float, kParameterCount> storedValues() const {
        std::array<float, kParameterCount> values{};
        for (int32_t i = 0; i < kParameterCount; ++i) {
            values[static_cast<size_t>(i)] = plugin->parameterValue(i);
        }
        return values;
    }

    std::array<float, kParameterCount> programValues(int32_t program) const {
        std::array<float, kParameterCount> values{};
        for (int32_t i = 0; i < kParameterCount; ++i) {
            values[static_cast<size_t>(i)] =
                plugin->program(program).values[static_cast<size_t>(i)];
        }
        return values;
    }

    // Runs in place: the same buffer is input and output.
    void processSilence(int32_t frames) {
        std::vector<float> samples(static_cast<size_t>(frames), 0.0f);
        float* inputs[] = {samples.data()};
        plugin->process(inputs, inputs, frames);
    }

    // Declared before plugin, whose initialiser uses it and which has to be destroyed first.
    FakeMidiPlatform platform;
    std::unique_ptr<APlugin> plugin = std::make_unique<APlugin>(nullptr, platform);
};

// stored is what the read-back leaves behind, not what setParameter puts there.
struct ReadBack {
    Parameter parameter;
    float value;
    float stored;
};

TEST_F(StoredValues, ReadBackStoresTheAnswerAndLeavesTheProgram) {
    const ReadBack cases[] = {
        {Parameter::controllerNumber, 0.5f, 64.0f / 127}, // Round(63.5) = 64
        {Parameter::noteVelocity, 0.3f, 38.0f / 127},     // Round(38.1) = 38
        {Parameter::midiChannel, 0.21f, 0.2f},            // channel Round(3.15) = 3
        {Parameter::statusMode, 0.3f, 0.25f},             // status mode Round(1.2) = 1
        {Parameter::notePolyphony, 0.3f, 7.0f / 23},      // polyphony Round(6.9) = 7
        {Parameter::bypass, 0.7f, 1.0f},
        {Parameter::noteC, 0.7f, 1.0f},
        {Parameter::lfoWaveform, 0.3f, 0.25f}, // waveform Round(2.4) = 2 of 8
        {Parameter::resolution, 0.7f, 0.7f},   // answered as stored
    };
    for (const ReadBack& c : cases) {
        plugin->setParameter(indexOf(c.parameter), c.value);
        // Setting keeps the value as given; rounding to a step happens in the read-back.
        // Controller 0.5 is still 0.5 here and becomes 64/127 through getParameter, which is
        // called for that effect alone, while program 0 goes on holding 0.5.
        ASSERT_EQ(plugin->parameterValue(indexOf(c.parameter)), c.value);
        plugin->getParameter(indexOf(c.parameter));
        EXPECT_FLOAT_EQ(plugin->parameterValue(indexOf(c.parameter)), c.stored)
            << "index " << indexOf(c.parameter);
        EXPECT_EQ(plugin->program(0).values[static_cast<size_t>(indexOf(c.parameter))], c.value)
            << "index " << indexOf(c.parameter);
    }
}

TEST_F(StoredValues, ReadBackAboveTheTableRewritesTheOutputValue) {
    // At resolution 1.0 a single frame is enough to produce an output value.
    plugin->setParameter(indexOf(Parameter::resolution), 1.0f);
    plugin->setParameter(indexOf(Parameter::rangeMin),
                         0.3f); // silence maps onto the range offset 0.3
    processSilence(1);
    ASSERT_EQ(plugin->parameterValue(indexOf(Parameter::output)), 0.3f);

    // Index 40 lies above the table and is answered as the output value, rounded to a step of
    // 1/127: Round(0.3 * 127) = Round(38.1) = 38. The rounded value then replaces the stored 0.3.
    EXPECT_FLOAT_EQ(plugin->getParameter(40), 38.0f / 127);
    EXPECT_FLOAT_EQ(plugin->parameterValue(indexOf(Parameter::output)), 38.0f / 127);
    EXPECT_EQ(plugin->program(0).values[indexOf(Parameter::output)], 0.0f)
        << "the output value never enters a program";
}

TEST_F(StoredValues, ReadBackBelowTheTableRewritesNothing) {
    // Stored values that differ from their read-back, so that any read would rewrite them.
    plugin->setParameter(indexOf(Parameter::resolution), 1.0f);
    plugin->setParameter(indexOf(Parameter::rangeMin), 0.3f);
    processSilence(1);
    // 0.5, 0.7 and 0.21 would read back as 64/127, 1 and 0.2, and the output value 0.3 as 38/127.
    // A negative index that ended up on one of them would show as a difference from the copies
    // taken below.
    plugin->setParameter(indexOf(Parameter::controllerNumber), 0.5f);
    plugin->setParameter(indexOf(Parameter::bypass), 0.7f);
    plugin->setParameter(indexOf(Parameter::midiChannel), 0.21f);
    const auto stored = storedValues();
    const auto program = programValues(0);

    for (int32_t index : {-1, -34, -35, -1000}) {
        EXPECT_EQ(plugin->getParameter(index), 0.0f) << "index " << index;
    }
    EXPECT_EQ(storedValues(), stored);
    EXPECT_EQ(programValues(0), program);
}

TEST_F(StoredValues, RangeMinOneLimitsTheStoredMaxButNotTheProgramsMax) {
    // The limit works on the stored value alone: 0.6 is stored as 0.25, while the program keeps
    // 0.6 until the stored values are applied again, as resume does.
    plugin->setParameter(indexOf(Parameter::rangeMin), 1.0f);
    plugin->setParameter(indexOf(Parameter::rangeMax), 0.6f);
    EXPECT_EQ(plugin->parameterValue(indexOf(Parameter::rangeMax)), 0.25f);
    EXPECT_EQ(plugin->program(0).values[indexOf(Parameter::rangeMax)], 0.6f);
}

// The flags tell whether the change of mode copies the stored value into the program or leaves
// there what was set.
struct ModeRewrite {
    float statusMode;
    bool controllerRewritten;
    bool velocityRewritten;
};

TEST_F(StoredValues, StatusModeChangeWritesItsParametersIntoTheProgram) {
    const ModeRewrite cases[] = {
        {0.0f, true, false}, // controller mode applies parameter 8 again
        {1.0f, false, true}, // note mode applies parameter 10 again
        {0.75f, false, false},
    };
    for (const ModeRewrite& c : cases) {
        // A fresh effect for each mode, since an earlier change would already have rewritten
        // program 0.
        APlugin fresh(nullptr, platform);
        fresh.setParameter(indexOf(Parameter::midiChannel), 0.21f);
        fresh.setParameter(indexOf(Parameter::controllerNumber), 0.5f);
        fresh.setParameter(indexOf(Parameter::noteVelocity), 0.3f);
        // The read-backs store 0.2, 64/127 and 38/127; the program keeps what was set.
        fresh.getParameter(indexOf(Parameter::midiChannel));
        fresh.getParameter(indexOf(Parameter::controllerNumber));
        fresh.getParameter(indexOf(Parameter::noteVelocity));
        // Each value now differs between store and program, so what gets applied again leaves a
        // trace: controller mode brings 64/127 into the program where 0.5 was, and 0.75, the pitch
        // wheel, touches neither the controller nor the velocity.
        fresh.setParameter(indexOf(Parameter::statusMode), c.statusMode);
        const APluginProgram& program = fresh.program(0);
        EXPECT_FLOAT_EQ(program.values[indexOf(Parameter::midiChannel)], 0.2f)
            << "the channel is applied again in every mode";
        EXPECT_FLOAT_EQ(program.values[indexOf(Parameter::controllerNumber)],
                        c.controllerRewritten ? 64.0f / 127 : 0.5f)
            << "status msg " << c.statusMode;
        EXPECT_FLOAT_EQ(program.values[indexOf(Parameter::noteVelocity)],
                        c.velocityRewritten ? 38.0f / 127 : 0.3f)
            << "status msg " << c.statusMode;
    }
}

TEST_F(StoredValues, ResumeWritesTheStoredValuesIntoTheProgram) {
    plugin->setParameter(indexOf(Parameter::rangeMin), 1.0f);
    plugin->setParameter(indexOf(Parameter::rangeMax), 0.6f);
    plugin->setParameter(indexOf(Parameter::controllerNumber), 0.5f);
    plugin->getParameter(indexOf(Parameter::controllerNumber));
    // Before this call the program holds 0.6 and 0.5, the store 0.25 and 64/127; resume applies
    // the stored values, so the program loses what was set.
    plugin->resume();
    EXPECT_EQ(plugin->program(0).values[indexOf(Parameter::rangeMax)], 0.25f);
    EXPECT_FLOAT_EQ(plugin->program(0).values[indexOf(Parameter::controllerNumber)], 64.0f / 127);
}

TEST_F(StoredValues, SelectingAProgramMakesItsValuesTheStoredOnesUnchanged) {
    plugin->setProgram(1);
    plugin->setParameter(indexOf(Parameter::controllerNumber), 30.0f / 127);
    plugin->setParameter(indexOf(Parameter::noteVelocity), 90.0f / 127);
    plugin->setProgram(2);
    plugin->setParameter(indexOf(Parameter::statusMode), 1.0f);
    plugin->setParameter(indexOf(Parameter::controllerNumber), 20.0f / 127);
    plugin->setParameter(indexOf(Parameter::noteVelocity), 64.0f / 127);
    // Copies, so that later rewriting of a program cannot change what it is compared with.
    const auto programOne = programValues(1);
    const auto programTwo = programValues(2);

    // Program 2 is current here, so program 1 is entered from 2 both times. Program 2 is in note
    // mode, and setting a mode writes parameters into the current program; selecting a program
    // must not carry values across that way.
    for (int32_t program : {1, 2, 1}) {
        plugin->setProgram(program);
        const auto selected = program == 1 ? programOne : programTwo;
        EXPECT_EQ(programValues(program), selected) << "program " << program;
        // Stops before the output value, which never enters a program, so the two may differ
        // there.
        for (int32_t i = 0; i < indexOf(Parameter::output); ++i) {
            EXPECT_EQ(plugin->parameterValue(i), selected[static_cast<size_t>(i)])
                << "program " << program << " index " << i;
        }
    }
}

} // namespace
