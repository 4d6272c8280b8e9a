/*
 * Checks the texts a host gets from effGetParamDisplay, first for the untouched values of program
 * 0 and then after parameters have been set. The tests set values through the fixture's
 * setParameter and read the text back through host, so each expected string covers both the stored
 * value and its formatting. Texts with decimals pass through withPoint before the comparison;
 * whole numbers and words are compared directly.
 */
#include "converter/parameter.h"
#include "host/loaded_plugin.h"

#include <algorithm>
#include <string>

namespace vorbel::test {
namespace {

// The decimal separator follows the user's settings, which differ between machines.
std::string withPoint(std::string text) {
    std::replace(text.begin(), text.end(), ',', '.');
    return text;
}

struct ShownText {
    int32_t index;
    const char* text;
};

// Program 0 as a host first shows it.
// clang-format off
const ShownText kProgramZero[] = {
    {0, "False"},   {1, "1"},        {2, "cc message"},       {3, "99.50"},
    {4, "100.00"},  {5, "0"},        {6, "10.00"},            {7, "30.00"},
    {8, "[0] Bank Select"},          {9, "mono"},             {10, "127"},
    {11, "False"},  {12, "False"},   {13, "False"},           {14, "True"},
    {15, "False"},  {16, "True"},    {17, "False"},           {18, "True"},
    {19, "True"},   {20, "False"},   {21, "False"},           {22, "False"},
    {23, "0"},      {24, "5"},       {25, "0.20"},            {26, "0"},
    {27, "0"},      {28, "sin"},     {29, "50.00"},           {31, "False"},
    {33, "False"},  {34, "$B00000"}, {35, "$B00000"},         {-3, ""},
};
// clang-format on

TEST_F(LoadedPlugin, ShowsEveryParameterOfProgramZero) {
    // Indices 30 and 32, the input and output device, are not in the table. The effect declares 35
    // parameters, so 35 and -3 lie outside the range: 35 must show the same text as 34, and -3 an
    // empty one.
    for (const ShownText& shown : kProgramZero) {
        EXPECT_EQ(withPoint(host.text(vst::effGetParamDisplay, shown.index)), shown.text)
            << "index " << shown.index;
    }
}

TEST_F(LoadedPlugin, ShowsWhatParametersSet) {
    setParameter(indexOf(Parameter::statusMode), 1.0f);
    // Channels are spread over 0 to 1 in steps of 1/15 and shown from 1, so 2/15 is step 2 and
    // reads "3".
    setParameter(indexOf(Parameter::midiChannel), 2.0f / 15);
    setParameter(indexOf(Parameter::notePolyphony), 1.0f);
    setParameter(indexOf(Parameter::shift), 0.0f);
    setParameter(indexOf(Parameter::lfoWaveform), 0.75f);
    EXPECT_EQ(host.text(vst::effGetParamDisplay, indexOf(Parameter::statusMode)), "note");
    EXPECT_EQ(host.text(vst::effGetParamDisplay, indexOf(Parameter::midiChannel)), "3");
    EXPECT_EQ(host.text(vst::effGetParamDisplay, indexOf(Parameter::notePolyphony)), "24");
    EXPECT_EQ(host.text(vst::effGetParamDisplay, indexOf(Parameter::shift)), "-24");
    EXPECT_EQ(host.text(vst::effGetParamDisplay, indexOf(Parameter::lfoWaveform)), "saw up");
    // The output text follows the settings above: note-on status 0x90 plus zero-based channel 2
    // gives 92, and 7F is velocity 127.
    EXPECT_EQ(host.text(vst::effGetParamDisplay, indexOf(Parameter::output)), "$92007F");
}

// Range min 0.02675 shows 2.67499995...: 2.675000 at seven digits, a half, so the even 2.68.
// Envelope attack 0.00000055 s shows 0.000549999997... ms: 0.0005500000, a half, so 0.0006.
TEST_F(LoadedPlugin, NumberTextsRoundToSevenDigitsBeforeTheDecimals) {
    setParameter(indexOf(Parameter::rangeMin), 0.02675f);
    setParameter(indexOf(Parameter::envelopeAttack), 0.00000055f);
    // Rounding the stored values straight to the shown decimals would give 2.67 and 0.0005
    // instead.
    EXPECT_EQ(withPoint(host.text(vst::effGetParamDisplay, indexOf(Parameter::rangeMin))), "2.68");
    EXPECT_EQ(withPoint(host.text(vst::effGetParamDisplay, indexOf(Parameter::envelopeAttack))),
              "0.0006");
}

TEST_F(LoadedPlugin, MessageRateFollowsTheSampleRate) {
    setParameter(indexOf(Parameter::resolution), 1.0f);
    EXPECT_EQ(withPoint(host.text(vst::effGetParamDisplay, indexOf(Parameter::resolution))),
              "44100.00");
    host.dispatch(vst::effSetSampleRate, 0, 0, nullptr, 48000.0f);
    // The new rate is expected in the text once the effect has been switched on again.
    host.dispatch(vst::effMainsChanged, 0, 1);
    EXPECT_EQ(withPoint(host.text(vst::effGetParamDisplay, indexOf(Parameter::resolution))),
              "48000.00");
}

} // namespace
} // namespace vorbel::test
