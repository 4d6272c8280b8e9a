// MIDI into the LV2 build remote-controls it as it does the VST build, and the host's controls
// take effect when the host changes them, so a controller's value holds until then.
#include "lv2/effect_under_test.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using lv2_test::EffectUnderTest;

struct ControllerCase {
    const char* name;
    std::array<uint8_t, 3> message;
    Parameter parameter;
    float expected;
};

TEST(Lv2ControlInput, ControllersZeroToTwentyNineSetTheirParameter) {
    // clang-format off
    const ControllerCase cases[] = {
        {"controller 6 at 127 on channel 5 sets the attack to 1",   {0xB4, 6, 127},   Parameter::envelopeAttack, 1.0f},
        {"controller 1 at 64",                                     {0xB0, 1, 64},    Parameter::midiChannel,    64.0f / 127},
        {"a value above 127 counts as 127",                        {0xB0, 26, 200},  Parameter::lfoAmplitude,   1.0f},
        {"controller 0 at 127 switches bypass on",                 {0xBF, 0, 127},   Parameter::bypass,         1.0f},
        {"controller 29, the last with a port",                    {0xB0, 29, 0},    Parameter::lfoPhase,       0.0f},
    };
    // clang-format on
    for (const ControllerCase& c : cases) {
        SCOPED_TRACE(c.name);
        EffectUnderTest lv2;
        lv2.settle();
        lv2.sendMidi(0, c.message);
        lv2.run(std::vector<float>(16, 0.0f));
        EXPECT_EQ(lv2.effect().parameterValue(c.parameter), c.expected);
    }
}

TEST(Lv2ControlInput, ControllerOneSelectsTheChannelAndControllerZeroBypasses) {
    EffectUnderTest lv2;
    lv2.settle();
    // 64/127 × 15 = 7.56, channel index 8.
    lv2.sendMidi(0, {0xB0, 1, 64});
    lv2.run(std::vector<float>(16, 0.0f));
    EXPECT_EQ(lv2.effect().engine().channel(), 8);
    lv2.sendMidi(0, {0xB0, 0, 127});
    lv2.run(std::vector<float>(16, 0.0f));
    EXPECT_TRUE(lv2.effect().engine().bypass());
}

// The MIDI devices belong to the host, and the output value to the engine.
TEST(Lv2ControlInput, ControllersThirtyToThirtyFourAndBeyondChangeNothing) {
    EffectUnderTest lv2;
    lv2.settle();
    std::array<float, kParameterCount> before{};
    for (int32_t i = 0; i < kParameterCount; ++i) {
        before[i] = lv2.effect().parameterValue(parameterAt(i));
    }
    for (int controller : {30, 31, 32, 33, 34, 35, 122, 124, 127}) {
        lv2.sendMidi(0, {0xB0, static_cast<uint8_t>(controller), 127});
    }
    lv2.run(std::vector<float>(16, 0.0f));
    for (int32_t i = 0; i < kParameterCount; ++i) {
        EXPECT_EQ(lv2.effect().parameterValue(parameterAt(i)), before[i]) << "parameter " << i;
    }
}

TEST(Lv2ControlInput, AControllersValueHoldsUntilTheHostChangesTheControl) {
    EffectUnderTest lv2;
    lv2.settle();
    lv2.sendMidi(0, {0xB0, 6, 127});
    lv2.run(std::vector<float>(16, 0.0f));
    ASSERT_EQ(lv2.effect().parameterValue(Parameter::envelopeAttack), 1.0f);

    // The control still reads its old 10 ms: unchanged, it does not take the parameter back.
    lv2.run(std::vector<float>(16, 0.0f));
    EXPECT_EQ(lv2.effect().parameterValue(Parameter::envelopeAttack), 1.0f);

    lv2.control(Parameter::envelopeAttack) = 20;
    lv2.run(std::vector<float>(16, 0.0f));
    EXPECT_EQ(lv2.effect().parameterValue(Parameter::envelopeAttack), 0.02f);
}

TEST(Lv2ControlInput, NotesOnChannelOneRetuneTheOscillatorAndController123ResetsIt) {
    EffectUnderTest lv2;
    lv2.control(Parameter::lfoAmplitude) = 50;
    lv2.settle();
    const std::vector<float> oneSample = {0.0f};
    // Note 60: 440 × 2^(3/12) / 4 = 130.81 Hz.
    lv2.sendMidi(0, {0x90, 60, 100});
    lv2.run(oneSample);
    EXPECT_NEAR(lv2.effect().oscillator().frequency(), 130.81f, 0.005f);
    EXPECT_LT(lv2.effect().oscillator().sweepLevel(), 0.001f) << "the sweep starts again";

    // Note 57 with velocity 0 retunes as well: 110 Hz. Note 120 keeps the frequency.
    lv2.sendMidi(0, {0x90, 57, 0});
    lv2.run(oneSample);
    EXPECT_EQ(lv2.effect().oscillator().frequency(), 110.0f);
    lv2.sendMidi(0, {0x90, 120, 100});
    lv2.run(oneSample);
    EXPECT_EQ(lv2.effect().oscillator().frequency(), 110.0f);

    lv2.run(std::vector<float>(100, 0.0f));
    ASSERT_NE(lv2.effect().oscillator().getPhase(), 0.5f);
    // Amplitude 0 first, which holds the phase where the reset puts it.
    lv2.sendMidi(0, {0xB0, 26, 0});
    lv2.sendMidi(0, {0xB3, 123, 0});
    lv2.run(oneSample);
    EXPECT_EQ(lv2.effect().oscillator().getPhase(), 0.5f);
}

TEST(Lv2ControlInput, NotesOnOtherChannelsAndNoteOffsSwitchTheScaleMask) {
    EffectUnderTest lv2;
    lv2.settle();
    // Note 62 is a D (pitch class 2), note 61 a C sharp, note 75 a D sharp.
    lv2.sendMidi(0, {0x91, 62, 100});
    lv2.sendMidi(0, {0x8F, 75, 64});
    lv2.run(std::vector<float>(16, 0.0f));
    EXPECT_TRUE(lv2.effect().engine().scaleNote(2));
    EXPECT_FALSE(lv2.effect().engine().scaleNote(3));

    lv2.sendMidi(0, {0x91, 62, 0});
    lv2.sendMidi(0, {0x92, 61, 1});
    lv2.run(std::vector<float>(16, 0.0f));
    EXPECT_FALSE(lv2.effect().engine().scaleNote(2));
    EXPECT_TRUE(lv2.effect().engine().scaleNote(1));
    lv2.sendMidi(0, {0x80, 61, 0});
    lv2.run(std::vector<float>(16, 0.0f));
    EXPECT_FALSE(lv2.effect().engine().scaleNote(1));
}

// Clamped as the VST build clamps its 0..1 values: to the control's bounds, and a control that is
// not a number to its lower bound, as the VST build takes NaN for 0.
TEST(Lv2ControlInput, ControlsOutsideTheirRangeAreHeldToIt) {
    struct Case {
        const char* name;
        Parameter parameter;
        float control;
        float expected;
    };
    // clang-format off
    const Case cases[] = {
        {"channel 40",             Parameter::midiChannel,   40,        1.0f},
        {"channel -5",             Parameter::midiChannel,   -5,        0.0f},
        {"channel NaN",            Parameter::midiChannel,   NAN,       0.0f},
        {"status 9",               Parameter::statusMode,    9,         1.0f},
        {"resolution 10⁹ Hz",      Parameter::resolution,    1e9f,      1.0f},
        {"resolution 0 Hz",        Parameter::resolution,    0,         0.0f},
        {"attack -1 ms",           Parameter::envelopeAttack, -1,       0.0f},
        {"attack infinite",        Parameter::envelopeAttack, INFINITY, 1.0f},
        {"threshold 500",          Parameter::noteThreshold, 500,       1.0f},
        {"lfo freq above half the rate", Parameter::lfoFrequency, 30000, 1.0f},
        {"lfo freq -3 Hz",         Parameter::lfoFrequency,  -3,        0.0f},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EffectUnderTest lv2;
        lv2.settle();
        lv2.control(c.parameter) = c.control;
        lv2.run(std::vector<float>(16, 0.0f));
        EXPECT_EQ(lv2.effect().parameterValue(c.parameter), c.expected);
    }
}

TEST(Lv2ControlInput, ControlsInTheirUnitsGiveTheEngineTheVstBuildsSettings) {
    EffectUnderTest lv2;
    lv2.control(Parameter::midiChannel) = 3;
    lv2.control(Parameter::statusMode) = 3;
    lv2.control(Parameter::shift) = -12;
    lv2.control(Parameter::noteThreshold) = 30;
    lv2.control(Parameter::notePolyphony) = 24;
    lv2.control(Parameter::lfoSweep) = 2.5f;
    lv2.control(Parameter::lfoWaveform) = 7;
    // 11025 Hz is a quarter of 44100.
    lv2.control(Parameter::lfoFrequency) = 11025;
    lv2.settle();
    const Engine& engine = lv2.effect().engine();
    EXPECT_EQ(engine.channel(), 2);
    EXPECT_EQ(engine.statusMode(), kPitchWheelMode);
    EXPECT_EQ(engine.messageBytes()[0], 0xE2);
    EXPECT_EQ(engine.shift(), -12);
    EXPECT_EQ(engine.noteThreshold(), 30);
    EXPECT_EQ(engine.polyphony(), 23);
    EXPECT_FLOAT_EQ(lv2.effect().oscillator().sweepTime(), 2.5f);
    EXPECT_EQ(lv2.effect().oscillator().waveformIndex(), 7);
    EXPECT_NEAR(lv2.effect().oscillator().frequency(), 11025.0f, 0.01f);
}

} // namespace
