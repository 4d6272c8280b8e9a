/*
 * Checks the fixed texts and the stored values of parameters as a host sees them, through a loaded
 * plug-in. Texts are requested by opcode and index, while values go in and out through
 * setParameter and getParameter, and no audio is processed. The tests cover indices on both sides
 * of the valid range as well as inside it. GoogleTest builds a new fixture for each test, but rows
 * within one test share an instance, so a value set by one row stays until the next overwrites it.
 */
#include "converter/parameter.h"
#include "host/loaded_plugin.h"

#include <cstring>
#include <limits>

namespace vorbel::test {
namespace {

struct NameAndLabel {
    int32_t index;
    const char* name;
    const char* label;
};

// clang-format off
const NameAndLabel kTable[] = {
    {0, "bypass", ""},              {1, "midi channel", " # "},     {2, "status msg", ""},
    {3, "resolution", " hz "},      {4, "range max", " % "},        {5, "range min", " % "},
    {6, "envelope attack", " ms "}, {7, "envelope decay", " ms "},  {8, "cc msg", " # "},
    {9, "note poliphony", ""},      {10, "note velocity", ""},      {11, "c", ""},
    {12, "c#", ""},                 {13, "d", ""},                  {14, "d#", ""},
    {15, "e", ""},                  {16, "f", ""},                  {17, "f#", ""},
    {18, "g", ""},                  {19, "g#", ""},                 {20, "a", ""},
    {21, "b", ""},                  {22, "h", ""},                  {23, "shift", ""},
    {24, "note threshold", ""},     {25, "lfo sweep", " sec "},     {26, "lfo amp", " % "},
    {27, "lfo freq", " hz "},       {28, "lfo waveform", ""},       {29, "lfo phase", ""},
    {30, "midi input device", ""},  {31, "midi input?", ""},        {32, "output device", ""},
    {33, "midi output?", ""},       {34, "output", ""},
    // Beyond the table only labels remain.
    {35, "", " ms "},               {36, "", " ms "},               {37, "", " hz "},
    {38, "", " hz "},               {39, "", " bass .. treble "},   {40, "", ""},
    {-1, "", ""},                   {1000, "", ""},
};
// clang-format on

TEST_F(LoadedPlugin, NamesAndLabelsFollowTheTable) {
    for (const NameAndLabel& row : kTable) {
        EXPECT_EQ(host.text(vst::effGetParamName, row.index), row.name) << "index " << row.index;
        EXPECT_EQ(host.text(vst::effGetParamLabel, row.index), row.label) << "index " << row.index;
    }
}

// Filling the buffer with 'x' makes a write past the terminator visible. "midi input device" has
// 17 characters, so its zero belongs at text[17] and text[18] must still hold 'x'.
TEST_F(LoadedPlugin, TextsEndAtTheirTerminatingZero) {
    char text[64];
    std::memset(text, 'x', sizeof text);
    host.dispatch(vst::effGetParamName, 30, 0, text);
    EXPECT_EQ(text[std::strlen("midi input device") + 1], 'x');
    // The fill has to be repeated: the name left its zero at text[17], the very byte checked after
    // the 16-character label.
    std::memset(text, 'x', sizeof text);
    host.dispatch(vst::effGetParamLabel, 39, 0, text);
    EXPECT_EQ(text[std::strlen(" bass .. treble ") + 1], 'x');
}

struct Clamping {
    float given;
    float stored;
};

// Range min suits this check because it is read back without rounding, so 0.3 must return exactly.
// NaN compares false with both bounds, yet has to end up as 0.
TEST_F(LoadedPlugin, ValuesAreClampedIntoTheUnitRange) {
    const Clamping cases[] = {
        {1.5f, 1.0f},
        {-0.2f, 0.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
        {std::numeric_limits<float>::infinity(), 1.0f},
        {-std::numeric_limits<float>::infinity(), 0.0f},
        {0.3f, 0.3f},
        {1.0f, 1.0f},
    };
    for (const Clamping& c : cases) {
        setParameter(indexOf(Parameter::rangeMin), c.given);
        EXPECT_EQ(getParameter(indexOf(Parameter::rangeMin)), c.stored) << "given " << c.given;
    }
}

TEST_F(LoadedPlugin, IndicesOutsideTheTableChangeNothing) {
    float before[kParameterCount];
    for (int32_t i = 0; i < kParameterCount; ++i) {
        before[i] = getParameter(i);
    }
    // kParameterCount is the first index past the end, so this catches an off-by-one in the bounds
    // check.
    setParameter(kParameterCount, 0.5f);
    setParameter(-1, 0.5f);
    setParameter(1000, 0.5f);
    for (int32_t i = 0; i < kParameterCount; ++i) {
        EXPECT_EQ(getParameter(i), before[i]) << "index " << i;
    }
}

// Exact equality works because these parameters are read back as stored; one such as midi channel
// would come back rounded to fifteenths.
TEST_F(LoadedPlugin, ProgramZeroStartsWithItsDefaults) {
    const std::pair<Parameter, float> defaults[] = {
        {Parameter::resolution, 0.99f},    {Parameter::rangeMax, 0.25f},
        {Parameter::rangeMin, 0.0f},       {Parameter::envelopeAttack, 0.01f},
        {Parameter::envelopeDecay, 0.03f}, {Parameter::shift, 0.5f},
        {Parameter::noteThreshold, 0.2f},  {Parameter::lfoAmplitude, 0.0f},
        {Parameter::lfoFrequency, 0.0f},
    };
    for (const auto& [parameter, value] : defaults) {
        EXPECT_EQ(getParameter(indexOf(parameter)), value) << "index " << indexOf(parameter);
    }
}

} // namespace
} // namespace vorbel::test
