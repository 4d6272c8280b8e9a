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
    int32_t index;
    float value;
};

struct DisplayCase {
    std::vector<Setting> settings;
    int32_t index;
    const char* expected; // with a point; the comma variant is derived
};

std::string withComma(std::string text) {
    for (char& c : text) {
        if (c == '.') {
            c = ',';
        }
    }
    return text;
}

class ParameterDisplay : public ::testing::TestWithParam<float> {
protected:
    void SetUp() override {
        plugin = std::make_unique<APlugin>(nullptr, platform);
        plugin->setSampleRate(GetParam());
        plugin->resume();
    }

    std::string display(int32_t index, char separator) const {
        char text[64];
        std::memset(text, 'x', sizeof text);
        plugin->parameterDisplay(index, separator, text);
        EXPECT_EQ(text[std::strlen(text) + 1], 'x') << "written past the terminating zero";
        return text;
    }

    void check(const DisplayCase& c, const std::string& expected) {
        for (const Setting& setting : c.settings) {
            plugin->setParameter(setting.index, setting.value);
        }
        EXPECT_EQ(display(c.index, '.'), expected) << "index " << c.index;
        EXPECT_EQ(display(c.index, ','), withComma(expected)) << "index " << c.index;
    }

    FakeMidiPlatform platform{{"Keystation In", "Second In"}, {"Synth Out"}};
    std::unique_ptr<APlugin> plugin;
};

// clang-format off
const DisplayCase kRateIndependentCases[] = {
    {{},                      0,  "False"},
    {{{0, 0.6f}},             0,  "True"},
    {{{1, 0.0f}},             1,  "1"},
    {{{1, 0.5f}},             1,  "9"},
    {{{1, 1.0f}},             1,  "16"},
    {{{2, 0.0f}},             2,  "cc message"},
    {{{2, 0.25f}},            2,  "program change"},
    {{{2, 0.5f}},             2,  "channel aftertouch"},
    {{{2, 0.75f}},            2,  "pitch wheel"},
    {{{2, 1.0f}},             2,  "note"},
    {{},                      3,  "99.50"},
    {{},                      4,  "100.00"},
    {{{4, 0.1f}, {5, 0.8f}},  4,  "70.00"},
    {{},                      5,  "0"},
    {{{5, 0.5f}},             5,  "50.00"},
    {{},                      6,  "10.00"},
    {{},                      7,  "30.00"},
    {{{6, 0.000005f}},        6,  "0.0050"},
    {{{8, 0.0f}},             8,  "[0] Bank Select"},
    {{{8, 1.0f}},             8,  "[127] [CMM] Poly Mode On"},
    {{{8, 49.0f / 127}},      8,  "[49] LSB for Control 17 (General Pu"},
    {{},                      9,  "mono"},
    {{{9, 1.0f}},             9,  "24"},
    {{{10, 1.0f}},            10, "127"},
    {{{10, 0.0f}},            10, "1"},
    {{},                      11, "False"},
    {{},                      14, "True"},
    {{{22, 0.51f}},           22, "True"},
    {{{23, 0.0f}},            23, "-24"},
    {{{23, 1.0f}},            23, "24"},
    {{{24, 0.5f}},            24, "32"},
    {{},                      25, "0.20"},
    {{{26, 0.5f}},            26, "50.00"},
    {{},                      27, "0"},
    {{{28, 1.0f}},            28, "white noise"},
    {{{28, 0.5f}},            28, "triangle"},
    {{{29, 0.25f}},           29, "25.00"},
    {{{30, 1.0f}},            30, "Second In"},
    {{},                      31, "False"},
    {{},                      32, "Synth Out"},
    {{},                      33, "False"},
    {{{33, 1.0f}},            33, "True"},
    {{},                      34, "$B00000"},
    {{{2, 1.0f}},             40, "$90007F"},
};
// clang-format on

TEST_P(ParameterDisplay, ShowsTheEffectiveStateOfEveryParameter) {
    for (const DisplayCase& c : kRateIndependentCases) {
        SetUp();
        check(c, c.expected);
    }
}

TEST_P(ParameterDisplay, RateAndFrequencyFollowTheSampleRate) {
    const double sampleRate = GetParam();
    char rate[32];
    std::snprintf(rate, sizeof rate, "%.2f", sampleRate);
    check({{{3, 1.0f}}, 3, nullptr}, rate);
    // (0.5 + 1e-24)^6 of half the sample rate.
    char frequency[32];
    std::snprintf(frequency, sizeof frequency, "%.2f", sampleRate / 2 / 64);
    check({{{27, 0.5f}}, 27, nullptr}, frequency);
}

TEST_P(ParameterDisplay, OutputShowsTheBytesOfTheLastMessage) {
    plugin->setParameter(8, 7.0f / 127);
    plugin->setParameter(3, 1.0f);
    // A steady level long enough for the envelope to settle on it: controller value 100.
    std::vector<float> steady(8192, 100.5f / 127);
    float* inputs[] = {steady.data()};
    plugin->process(inputs, nullptr, static_cast<int32_t>(steady.size()));
    EXPECT_EQ(display(34, '.'), "$B00764");
    EXPECT_EQ(display(1000, '.'), "$B00764");
}

TEST_P(ParameterDisplay, NegativeIndicesShowNothing) {
    EXPECT_EQ(display(-3, '.'), "");
    EXPECT_EQ(display(-1, ','), "");
}

TEST_P(ParameterDisplay, HostRequestUsesTheUsersSeparator) {
    for (int32_t index = 0; index < 40; ++index) {
        char text[64];
        plugin->getParameterDisplay(index, text);
        EXPECT_EQ(text, display(index, decimalSeparator())) << "index " << index;
    }
}

INSTANTIATE_TEST_SUITE_P(SampleRates, ParameterDisplay, ::testing::Values(44100.0f, 96000.0f));

} // namespace
