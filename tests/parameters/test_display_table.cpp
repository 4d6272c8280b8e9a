/*
 * Builds an effect without a host on a fake MIDI platform, sets a few parameters and compares the
 * text shown for one index with the expected text. Each expectation goes through one helper, which
 * checks it with a point and with a comma as decimal separator. Expectations that hold at either
 * sample rate sit in a table, whose rows each need a new effect; those that depend on the rate are
 * computed in their test. The whole set runs once at 44100 and once at 96000.
 */
#include "converter/parameter.h"
#include "midi_port/fake_midi_platform.h"
#include "parameters/decimal_separator.h"
#include "plugin/uPlugin.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// One parameter set before the text is read; the rest keep program 0's values.
struct Setting {
    Parameter parameter;
    float value;
};

// The settings are applied in the order given, on top of whatever the effect already holds.
struct DisplayCase {
    std::vector<Setting> settings;
    int32_t index;
    const char* expected; // with a point; the comma variant is derived
};

// Replaces every point, which is right as long as the expected texts have no point other than the
// decimal one.
std::string withComma(std::string text) {
    for (char& c : text) {
        if (c == '.') {
            c = ',';
        }
    }
    return text;
}

// The test parameter is the sample rate. It is set before resume, so the effect has the rate when
// it starts.
class ParameterDisplay : public ::testing::TestWithParam<float> {
protected:
    void SetUp() override {
        plugin = std::make_unique<APlugin>(nullptr, platform);
        plugin->setSampleRate(GetParam());
        plugin->resume();
    }

    // The buffer is filled with x first, so the byte just after the terminator tells whether the
    // effect wrote beyond its text: for "99.50" the zero is at 5 and byte 6 must still be x. The
    // effect has to write at least the terminator, even for an empty text, or strlen runs off the
    // buffer.
    std::string display(int32_t index, char separator) const {
        char text[64];
        std::memset(text, 'x', sizeof text);
        plugin->parameterDisplay(index, separator, text);
        EXPECT_EQ(text[std::strlen(text) + 1], 'x') << "written past the terminating zero";
        return text;
    }

    // The expected text comes as an argument so that a test can compute it; c.expected is not read
    // here and may be null.
    void check(const DisplayCase& c, const std::string& expected) {
        for (const Setting& setting : c.settings) {
            plugin->setParameter(indexOf(setting.parameter), setting.value);
        }
        EXPECT_EQ(display(c.index, '.'), expected) << "index " << c.index;
        EXPECT_EQ(display(c.index, ','), withComma(expected)) << "index " << c.index;
    }

    // With two inputs, input device 1.0 picks the second name; the one output is what the default
    // shows. Declared before the plugin, which is built on it and must be destroyed first.
    FakeMidiPlatform platform{{"Keystation In", "Second In"}, {"Synth Out"}};
    std::unique_ptr<APlugin> plugin;
};

// clang-format off
const DisplayCase kRateIndependentCases[] = {
    {{},                                                          indexOf(Parameter::bypass),            "False"},
    {{{Parameter::bypass, 0.6f}},                                 indexOf(Parameter::bypass),            "True"},
    {{{Parameter::midiChannel, 0.0f}},                            indexOf(Parameter::midiChannel),       "1"},
    {{{Parameter::midiChannel, 0.5f}},                            indexOf(Parameter::midiChannel),       "9"},
    {{{Parameter::midiChannel, 1.0f}},                            indexOf(Parameter::midiChannel),       "16"},
    {{{Parameter::statusMode, 0.0f}},                             indexOf(Parameter::statusMode),        "cc message"},
    {{{Parameter::statusMode, 0.25f}},                            indexOf(Parameter::statusMode),        "program change"},
    {{{Parameter::statusMode, 0.5f}},                             indexOf(Parameter::statusMode),        "channel aftertouch"},
    {{{Parameter::statusMode, 0.75f}},                            indexOf(Parameter::statusMode),        "pitch wheel"},
    {{{Parameter::statusMode, 1.0f}},                             indexOf(Parameter::statusMode),        "note"},
    {{},                                                          indexOf(Parameter::resolution),        "99.50"},
    {{},                                                          indexOf(Parameter::rangeMax),          "100.00"},
    {{{Parameter::rangeMax, 0.1f}, {Parameter::rangeMin, 0.8f}},  indexOf(Parameter::rangeMax),          "70.00"},
    {{},                                                          indexOf(Parameter::rangeMin),          "0"},
    {{{Parameter::rangeMin, 0.5f}},                               indexOf(Parameter::rangeMin),          "50.00"},
    {{},                                                          indexOf(Parameter::envelopeAttack),    "10.00"},
    {{},                                                          indexOf(Parameter::envelopeDecay),     "30.00"},
    {{{Parameter::envelopeAttack, 0.000005f}},                    indexOf(Parameter::envelopeAttack),    "0.0050"},
    {{{Parameter::controllerNumber, 0.0f}},                       indexOf(Parameter::controllerNumber),  "[0] Bank Select"},
    {{{Parameter::controllerNumber, 1.0f}},                       indexOf(Parameter::controllerNumber),  "[127] [CMM] Poly Mode On"},
    {{{Parameter::controllerNumber, 49.0f / 127}},                indexOf(Parameter::controllerNumber),  "[49] LSB for Control 17 (General Pu"},
    {{},                                                          indexOf(Parameter::notePolyphony),     "mono"},
    {{{Parameter::notePolyphony, 1.0f}},                          indexOf(Parameter::notePolyphony),     "24"},
    {{{Parameter::noteVelocity, 1.0f}},                           indexOf(Parameter::noteVelocity),      "127"},
    {{{Parameter::noteVelocity, 0.0f}},                           indexOf(Parameter::noteVelocity),      "1"},
    {{},                                                          indexOf(Parameter::noteC),             "False"},
    {{},                                                          indexOf(Parameter::noteDSharp),        "True"},
    {{{Parameter::noteB, 0.51f}},                                 indexOf(Parameter::noteB),             "True"},
    {{{Parameter::shift, 0.0f}},                                  indexOf(Parameter::shift),             "-24"},
    {{{Parameter::shift, 1.0f}},                                  indexOf(Parameter::shift),             "24"},
    {{{Parameter::noteThreshold, 0.5f}},                          indexOf(Parameter::noteThreshold),     "32"},
    {{},                                                          indexOf(Parameter::lfoSweep),          "0.20"},
    {{{Parameter::lfoAmplitude, 0.5f}},                           indexOf(Parameter::lfoAmplitude),      "50.00"},
    {{},                                                          indexOf(Parameter::lfoFrequency),      "0"},
    {{{Parameter::lfoWaveform, 1.0f}},                            indexOf(Parameter::lfoWaveform),       "white noise"},
    {{{Parameter::lfoWaveform, 0.5f}},                            indexOf(Parameter::lfoWaveform),       "triangle"},
    {{{Parameter::lfoPhase, 0.25f}},                              indexOf(Parameter::lfoPhase),          "25.00"},
    {{{Parameter::inputDevice, 1.0f}},                            indexOf(Parameter::inputDevice),       "Second In"},
    {{},                                                          indexOf(Parameter::inputEnabled),      "False"},
    {{},                                                          indexOf(Parameter::outputDevice),      "Synth Out"},
    {{},                                                          indexOf(Parameter::outputEnabled),     "False"},
    {{{Parameter::outputEnabled, 1.0f}},                          indexOf(Parameter::outputEnabled),     "True"},
    {{},                                                          indexOf(Parameter::output),            "$B00000"},
    {{{Parameter::statusMode, 1.0f}},                             40,                                    "$90007F"},
};
// clang-format on

TEST_P(ParameterDisplay, ShowsTheEffectiveStateOfEveryParameter) {
    for (const DisplayCase& c : kRateIndependentCases) {
        // A new effect for each row, since settings left from the row before would spoil the
        // defaults that other rows expect. As an example of a row, MIDI channel 0.5 is Round(7.5)
        // = 8, shown counted from one as 9.
        SetUp();
        check(c, c.expected);
    }
}

TEST_P(ParameterDisplay, RateAndFrequencyFollowTheSampleRate) {
    const double sampleRate = GetParam();
    char rate[32];
    std::snprintf(rate, sizeof rate, "%.2f", sampleRate);
    // At resolution 1.0 the text is the sample rate itself, 44100.00 or 96000.00. The second check
    // below runs on the same effect, so resolution is still 1.0 there.
    check({{{Parameter::resolution, 1.0f}}, indexOf(Parameter::resolution), nullptr}, rate);
    // (0.5 + 1e-24)^6 of half the sample rate.
    char frequency[32];
    // 0.5^6 is 1/64, so the text is 344.53 at 44100 and 750.00 at 96000; the 1e-24 is far too
    // small to show.
    std::snprintf(frequency, sizeof frequency, "%.2f", sampleRate / 2 / 64);
    check({{{Parameter::lfoFrequency, 0.5f}}, indexOf(Parameter::lfoFrequency), nullptr},
          frequency);
}

TEST_P(ParameterDisplay, OutputShowsTheBytesOfTheLastMessage) {
    plugin->setParameter(indexOf(Parameter::controllerNumber), 7.0f / 127);
    plugin->setParameter(indexOf(Parameter::resolution), 1.0f);
    // A steady level long enough for the envelope to settle on it: controller value 100.
    std::vector<float> steady(8192, 100.5f / 127);
    float* inputs[] = {steady.data()};
    // 8192 samples last about 186 ms at 44100 and 85 ms at 96000. No output buffers are passed, so
    // the call counts on process to manage without them. The third byte expected below, 64, is 100
    // in hexadecimal.
    plugin->process(inputs, nullptr, static_cast<int32_t>(steady.size()));
    EXPECT_EQ(display(indexOf(Parameter::output), '.'), "$B00764");
    // An index above the table is answered like the output parameter.
    EXPECT_EQ(display(1000, '.'), "$B00764");
}

TEST_P(ParameterDisplay, NegativeIndicesShowNothing) {
    EXPECT_EQ(display(-3, '.'), "");
    EXPECT_EQ(display(-1, ','), "");
}

TEST_P(ParameterDisplay, HostRequestUsesTheUsersSeparator) {
    for (int32_t index = 0; index < 40; ++index) {
        char text[64];
        // getParameterDisplay takes no separator, so its text has to match the one made with
        // decimalSeparator(), whichever that is on the machine running the test.
        plugin->getParameterDisplay(index, text);
        EXPECT_EQ(text, display(index, decimalSeparator())) << "index " << index;
    }
}

INSTANTIATE_TEST_SUITE_P(SampleRates, ParameterDisplay, ::testing::Values(44100.0f, 96000.0f));

} // namespace
