/*
 * Follows a setting from its text to the value a host would set: parseSetting splits NAME=VALUE
 * and resolveSetting finds the parameter's index and turns the value into a number from 0 to 1.
 * The expected numbers are worked out by hand from each parameter's curve, so a change to a range,
 * a unit or the order of parameters shows up here. Refusals are checked by their wording, since
 * the message has to tell the user what was meant. The quotedList test covers the lists of quoted
 * names on their own.
 */
#include "render/parameter_settings.h"
#include "render/render_error.h"

#include "test_text.h"

#include <gtest/gtest.h>

namespace vorbel::render {
namespace {

using test::contains;

// The expected value for "lfo freq" below depends on this rate: its upper bound of 24000 Hz is
// half of it.
constexpr double kSampleRate = 48000;

struct Resolved {
    const char* setting;
    // Position of the parameter in the plug-in's table, which both a name and a bare number such
    // as "2" lead to.
    int index;
    float value;
};

// Settings as people write them, and the host value each sets, worked out by hand: a choice's
// index over the last index, a stepped value's distance from its lower bound over the span, a
// linear one in its unit over its upper bound, a note threshold the root of note / 127, a message
// rate e^(-1 / rate) (the period shrinks by 1/128 per step of v^(1/128)).
const Resolved kResolved[] = {
    {"status msg=note", 2, 1.0f},
    {"status_msg=pitch wheel", 2, 0.75f},
    {"Status Msg=NOTE", 2, 1.0f},
    {"2= cc message ", 2, 0.0f},
    {"midi channel=10", 1, 0.6f},
    {"shift=12", 23, 0.75f},
    {"shift=+12", 23, 0.75f},
    {"shift=-24 st", 23, 0.0f},
    {"envelope_attack=5", 6, 0.005f},
    {"envelope attack=5ms", 6, 0.005f},
    {"envelope attack=5 MS", 6, 0.005f},
    {"envelope attack=0.005 s", 6, 0.005f},
    {"envelope decay=1 s", 7, 1.0f},
    {"range max=200%", 4, 0.5f},
    {"range max=0 dB", 4, 0.25f},
    {"range min=12,5 %", 5, 0.125f},
    {"lfo sweep=2s", 25, 0.2f},
    {"lfo sweep=500 ms", 25, 0.05f},
    {"lfo phase=25%", 29, 0.25f},
    {"cc msg=Pan", 8, 10.0f / 127},
    {"cc msg=[11] Expression Controller", 8, 11.0f / 127},
    {"cc_msg=11", 8, 11.0f / 127},
    {"controller=7", 8, 7.0f / 127},
    {"note polyphony=mono", 9, 0.0f},
    {"note poliphony=4", 9, 3.0f / 23},
    {"note velocity=127", 10, 1.0f},
    {"lfo waveform=square", 28, 0.875f},
    {"lfo waveform=sqr", 28, 0.875f},
    {"lfo_waveform=Saw Up", 28, 0.75f},
    {"lfo waveform=sine", 28, 0.0f},
    {"note threshold=C-1", 24, 0.0f},
    {"note threshold=127", 24, 1.0f},
    {"A#=True", 21, 1.0f},
    {"Bb=on", 21, 1.0f},
    {"b=yes", 21, 1.0f},
    {"h=False", 22, 0.0f},
    {"c#=1", 12, 1.0f},
    {"Db=off", 12, 0.0f},
    {"bypass=off", 0, 0.0f},
};

TEST(ResolveSetting, ReadsSettingsAsPeopleWriteThem) {
    // Some rows traced: shift=12 lies 36 steps above -24 in a span of 48, so 0.75. midi channel=10
    // is choice 9 of 0 to 15, so 0.6. range max=200% is half of an upper bound of 400 %, and 0 dB
    // is 100 %, so 0.25.
    for (const Resolved& c : kResolved) {
        const ParameterSetting setting = parseSetting(c.setting, false);
        const ResolvedSetting resolved = resolveSetting(setting, kSampleRate);
        EXPECT_EQ(resolved.index, c.index) << c.setting;
        // An exact comparison of floats: the result has to round to the very float the table's
        // expression gives. Values that need a tolerance belong in the next test.
        EXPECT_EQ(resolved.value, c.value) << c.setting;
    }
}

// Curves whose host values are not round numbers, within a float's step of the worked value.
TEST(ResolveSetting, ReadsTheCurvesInTheirUnits) {
    // C4 is note 60 and C-1 is note 0, so A#3 and Bb3 are two spellings of note 58 and share one
    // value. For -20 dB the amplitude is 0.1, and 0.1 of an upper bound of 4 is 0.025.
    const Resolved cases[] = {
        {"resolution=250 Hz", 3, 0.9960080f},   // e^(-1/250)
        {"resolution=1.5 kHz", 3, 0.9993336f},  // e^(-1/1500)
        {"lfo freq=1.5kHz", 27, 0.6299605f},    // (1500 / 24000)^(1/6) = 16^(-1/6)
        {"note threshold=C4", 24, 0.6873434f},  // note 60: (60/127)^(1/2)
        {"note threshold=A#3", 24, 0.6757906f}, // note 58
        {"note threshold=Bb3", 24, 0.6757906f}, {"range max=-20 dB", 4, 0.025f}, // 10 %
    };
    for (const Resolved& c : cases) {
        const ResolvedSetting resolved =
            resolveSetting(parseSetting(c.setting, false), kSampleRate);
        EXPECT_EQ(resolved.index, c.index) << c.setting;
        // Neighbouring floats between 0.5 and 1 are about 6e-8 apart, so this allows a few steps
        // of rounding in the power functions.
        EXPECT_NEAR(resolved.value, c.value, 2e-7) << c.setting;
    }
}

TEST(ResolveSetting, TakesARawHostValueAsItStands) {
    // The true marks the value as raw: 0.25 comes back unchanged instead of being read as a rate
    // and sent through the curve.
    const ResolvedSetting resolved = resolveSetting(parseSetting("resolution=0.25", true), 44100);
    EXPECT_EQ(resolved.index, 3);
    EXPECT_EQ(resolved.value, 0.25f);
}

TEST(ResolveSetting, RefusesWhatTheTableDoesNotHaveSayingWhatWasMeant) {
    // Every fragment of a row has to occur in the message, in whatever order. C10 would be note
    // 132, past the highest note 127. The last row carries an origin, which the message names so
    // that the user finds the line in the preset.
    const std::pair<ParameterSetting, std::vector<const char*>> cases[] = {
        {parseSetting("status msg=notes", false),
         {"--set \"status msg=notes\": ", "\"notes\" is not one of \"cc message\"",
          "did you mean \"note\"?"}},
        {parseSetting("statu msg=note", false),
         {"no parameter \"statu msg\"", "did you mean \"status msg\"?"}},
        {parseSetting("volume=1", false), {"no parameter \"volume\"", "--list names them all"}},
        {parseSetting("lfo waveform=squre", false), {"did you mean \"square\"?"}},
        {parseSetting("shift=12.5", false), {"not a whole number from -24 to 24"}},
        {parseSetting("shift=30", false), {"\"30\" is outside -24 to 24 st"}},
        {parseSetting("envelope attack=5 Hz", false), {"the unit is one of \"ms\", \"s\""}},
        {parseSetting("note threshold=C10", false), {"not a whole number from 0 to 127"}},
        {parseSetting("status msg=1.5", true),
         {"a host value is a number from 0 to 1, not \"1.5\""}},
        {parseSetting("shift=", false, "live.preset:3"), {"live.preset:3: "}},
    };
    for (const auto& [setting, fragments] : cases) {
        try {
            // Parsing succeeded when the table was built, so an error caught here comes from
            // resolving.
            resolveSetting(setting, kSampleRate);
            ADD_FAILURE() << "accepted " << settingOrigin(setting);
        } catch (const UsageError& error) {
            for (const char* fragment : fragments) {
                EXPECT_TRUE(contains(error.what(), fragment)) << error.what();
            }
        }
    }
}

TEST(ParseSetting, SplitsAtTheFirstEqualsSign) {
    const std::pair<const char*, ParameterSetting> cases[] = {
        {"status msg=note", {"status msg", "note", false, ""}},
        {"x=a=b", {"x", "a=b", false, ""}},
        {"midi input device=", {"midi input device", "", false, ""}},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(parseSetting(text, false), expected) << text;
    }
    // An origin is handed through untouched. The extra parentheses below keep the commas inside
    // the braces from splitting the macro's arguments.
    EXPECT_EQ(parseSetting("2=0.5", true, "a.preset:1"),
              (ParameterSetting{"2", "0.5", true, "a.preset:1"}));
    // A name of nothing but spaces counts as missing, yet the message repeats the text as typed,
    // hence the two spaces in the last row.
    const std::pair<const char*, const char*> refused[] = {
        {"novalue", "--set novalue: expected NAME=VALUE"},
        {"=1", "--set =1: expected NAME=VALUE"},
        {" =1", "--set  =1: expected NAME=VALUE"},
    };
    for (const auto& [text, message] : refused) {
        try {
            parseSetting(text, false);
            ADD_FAILURE() << "accepted " << text;
        } catch (const UsageError& error) {
            EXPECT_EQ(std::string(error.what()), message);
        }
    }
}

TEST(QuotedList, ShortensLongListsAroundAnEllipsis) {
    // Thirty texts are enough to be shortened to the first three, an unquoted ellipsis and the
    // last three. Short lists appear whole, and an empty one gives an empty string.
    std::vector<std::string> thirty;
    for (int i = 0; i < 30; ++i) {
        thirty.push_back(std::to_string(i));
    }
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{}, ""},
        {{"a"}, "\"a\""},
        {{"a", "b c"}, "\"a\", \"b c\""},
        {thirty, "\"0\", \"1\", \"2\", ..., \"27\", \"28\", \"29\""},
    };
    for (const auto& [texts, expected] : cases) {
        EXPECT_EQ(quotedList(texts), expected);
    }
}

} // namespace
} // namespace vorbel::render
