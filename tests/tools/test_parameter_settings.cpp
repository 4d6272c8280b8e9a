/*
 * Follows a setting from its text to the value a parameter is set to, against a fake with ten
 * parameters. parseSetting splits NAME=VALUE, findParameter turns the name into an index, and
 * resolveSetting picks the host value from 0 to 1 whose displayed text fits what was asked. Most
 * checks then set that value on the fake and compare the text it shows, since the text is what the
 * user asked for. The last tests cover the scan of display texts and the shortening of lists in
 * messages.
 */
#include "render/parameter_settings.h"
#include "render/render_error.h"

#include "fake_parameters.h"

#include "test_text.h"

#include <gtest/gtest.h>

namespace vorbel::render {
namespace {

using test::contains;

using test::FakeParameters;

TEST(FindParameter, ByNameAsShownInAnyCaseOrByIndex) {
    const FakeParameters parameters;
    // Letter case and spaces around the name do not count. A name made of digits is taken as an
    // index, so "3" finds "range min".
    const std::pair<const char*, int> cases[] = {
        {"status msg", 0}, {"Status Msg", 0}, {" midi channel ", 1}, {"shift", 2},
        {"3", 3},          {"0", 0},          {"bypass", 4},
    };
    for (auto [name, index] : cases) {
        EXPECT_EQ(findParameter(parameters, name, "--set"), index) << name;
    }
}

TEST(FindParameter, RefusesAnUnknownNameListingTheParameters) {
    const FakeParameters parameters;
    // The fake's indexes end at 9, so "10" is just past them. "status" shows that the beginning of
    // a name is not enough.
    for (const char* name : {"volume", "10", "-1", "status"}) {
        try {
            findParameter(parameters, name, "live.preset:3");
            ADD_FAILURE() << "found " << name;
        } catch (const UsageError& error) {
            const std::string message = error.what();
            // The third argument says where the setting came from and opens the message, so a
            // mistake in a preset can be traced to its place.
            EXPECT_TRUE(message.starts_with("live.preset:3: ")) << message;
            EXPECT_TRUE(contains(message, std::string("no parameter \"") + name + "\"")) << message;
            EXPECT_TRUE(contains(message,
                                 "0 \"status msg\", 1 \"midi channel\", 2 \"shift\", "
                                 "3 \"range min\", 4 \"bypass\", 5 \"cc msg\", "
                                 "6 \"envelope decay\", 7 \"resolution\", 8 \"lfo sweep\", "
                                 "9 \"lfo amp\", by name or index"))
                << message;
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
    // The last argument is kept with the setting as its origin; left out, it is stored empty and
    // messages name the option instead.
    EXPECT_EQ(parseSetting("2=0.5", true, "a.preset:1"),
              (ParameterSetting{"2", "0.5", true, "a.preset:1"}));
    // A name of blanks counts as empty, but the message repeats the text as typed, which is why
    // the last one has two spaces after --set.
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

struct ResolveCase {
    int index;
    const char* value;
    // The text the fake must show once the resolved value is set. Different values can share a
    // text, so the value itself is not compared.
    const char* shown;
    // The nearest text is not what was asked, and the user is told.
    bool warned = false;
};

// A value is read in the parameter's unit: texts first, then numbers, set to the nearest text.
// The fake's formulas give by hand: decay v x 1000 ms; resolution 99.50 hz at v = 0.99,
// 0.0078 hz (1/128) at 0; sweep v x 10 s.
const ResolveCase kResolved[] = {
    {0, "note", "note"},
    {0, "pitch wheel", "pitch wheel"},
    {0, "NOTE", "note"},
    {0, " cc message ", "cc message"},
    {1, "1", "1"},
    {1, "16", "16"},
    {1, "10 #", "10"},
    {1, "9.4", "9", true},
    {2, "0", "0"},
    {2, "-24", "-24"},
    {2, "+12", "12"},
    {2, "24", "24"},
    {3, "50", "50.00"},
    {3, "50%", "50.00"},
    {3, "50.00 %", "50.00"},
    {3, "100", "100.00"},
    {3, "33.333", "33.33", true},
    {4, "True", "True"},
    {4, "false", "False"},
    {5, "[10] Pan", "[10] Pan"},
    {5, "10", "[10] Pan"},
    {5, "pan", "[10] Pan"},
    {5, "Channel Volume", "[7] Channel Volume"},
    {5, "[7] Channel Volume #", "[7] Channel Volume"},
    {5, "0", "[0] Undefined"},
    {6, "30ms", "30.00"},
    {6, "30", "30.00"},
    {6, "30 MS", "30.00"},
    {6, "0.5", "0.50"},
    {6, "1000", "1000.00"},
    {6, "30.0001", "30.00", true},
    {7, "99.5", "99.50"},
    {7, "99.5hz", "99.50"},
    {7, "99.50 Hz", "99.50"},
    {7, "0.05", "0.05"},
    {7, "0.0078", "0.0078"},
    {7, "44100", "44100.00"},
    {8, "2s", "2.00"},
    {8, "2 sec", "2.00"},
    {8, "0.25", "0.25"},
    {9, "25,5", "25,50"},
    {9, "25.5 %", "25,50"},
    {9, "25,504", "25,50", true},
};

TEST(ResolveSetting, SetsTheValueWhoseTextIsNearestToWhatWasAsked) {
    // A warning depends on the number, not the spelling. For the decay, "30ms" and "30" both equal
    // the shown 30.00 and give none, while "30.0001" also lands on 30.00 but is not that number,
    // so it warns. In the same way "9.4" becomes channel 9 with a warning.
    for (const ResolveCase& c : kResolved) {
        FakeParameters parameters;
        // The rows hold indexes, so the name is taken from the fake and the setting goes through
        // the same parsing as a typed one.
        const std::string name = parameters.parameterName(c.index);
        const ResolvedSetting resolved =
            resolveSetting(parameters, parseSetting(name + "=" + c.value, false));
        EXPECT_EQ(resolved.index, c.index);
        // The test sets the value itself: the resolved value is an answer that the caller has to
        // apply.
        parameters.setParameterValue(c.index, resolved.value);
        EXPECT_EQ(parameters.parameterDisplay(c.index), c.shown)
            << name << "=" << c.value << " gave " << resolved.value;
        EXPECT_EQ(!resolved.warning.empty(), c.warned) << name << "=" << c.value;
        if (c.warned) {
            EXPECT_TRUE(contains(resolved.warning, std::string("is set to ") + c.shown))
                << resolved.warning;
        }
    }
}

// A value at the edge of a run could show the neighbouring text after a small rounding error, so
// the middle is wanted. For "note" that is (0.875 + 1) / 2 = 0.9375, checked to within one scan
// step. The decay check is tighter: its run reaches only 0.000005 to each side of the middle, and
// the tolerance is a fifth of that.
TEST(ResolveSetting, PutsANumberInTheMiddleOfTheValuesThatShowItsText) {
    FakeParameters parameters;
    // 30.00 ms is shown from 0.029995 to 0.030005: the middle is 0.03.
    EXPECT_NEAR(resolveSetting(parameters, parseSetting("envelope decay=30ms", false)).value, 0.03,
                1e-6);
    // "note" is shown from 0.875 up.
    EXPECT_NEAR(resolveSetting(parameters, parseSetting("status msg=note", false)).value, 0.9375,
                1.0 / kScanSteps);
}

TEST(ResolveSetting, TakesARawHostValueAsItStands) {
    // The same "status msg=0.5" is refused without the raw flag, because no text of that parameter
    // reads 0.5. Raw values skip the texts, though the name may still be an index and spaces
    // around the number are dropped.
    const std::pair<const char*, float> cases[] = {
        {"status msg=0.5", 0.5f}, {"1=0", 0.0f}, {"cc msg=1", 1.0f}, {"shift= 0.25 ", 0.25f}};
    for (const auto& [text, value] : cases) {
        FakeParameters parameters;
        const ResolvedSetting resolved = resolveSetting(parameters, parseSetting(text, true));
        EXPECT_EQ(resolved.value, value) << text;
        EXPECT_EQ(resolved.warning, "") << text;
    }
}

struct RefusedValueCase {
    int index;
    const char* value;
    // Every part must occur in the message; they need not be next to each other.
    std::vector<std::string> inMessage;
    bool raw = false;
};

// The message depends on what the parameter shows. One with texts lists them, one with numbers
// gives its range and unit, and a readable number beyond that range is named without its unit:
// "101%" gives "101 is outside". A wrong unit, as hz for a time in ms, is refused and not ignored.
// Raw values must lie from 0 to 1, so 1.5 and -0.1 both fail.
const RefusedValueCase kRefusedValues[] = {
    {0,
     "notes",
     {"--set \"status msg=notes\"", "shows no \"notes\"",
      "allowed: \"cc message\", \"program change\", \"channel aftertouch\", \"pitch wheel\", "
      "\"note\"; a host value from 0 to 1 goes with --raw"}},
    // A number between 0 and 1 no longer means the host value.
    {0, "0.5", {"shows no \"0.5\" for \"status msg\"", "\"pitch wheel\", \"note\";"}},
    {0, "", {"shows no \"\" for \"status msg\""}},
    {1, "17", {"17 is outside what \"midi channel\" shows, 1 to 16"}},
    {1, "0", {"0 is outside what \"midi channel\" shows, 1 to 16"}},
    {2, "25", {"25 is outside what \"shift\" shows, -24 to 24"}},
    {3, "loud", {"shows no \"loud\"", "allowed: a number from 0.00 to 100.00 %;"}},
    {3, "101%", {"101 is outside what \"range min\" shows, 0.00 to 100.00 %"}},
    {4, "yes", {"allowed: \"False\", \"True\"; a host value"}},
    {5,
     "128",
     {"shows no \"128\"", "\"[0] Undefined\", \"[1] Undefined\", \"[2] Undefined\", ..."}},
    {6, "2000ms", {"2000 is outside what \"envelope decay\" shows, 0 to 1000.00 ms"}},
    {6, "30 hz", {"shows no \"30 hz\" for \"envelope decay\""}},
    {0,
     "1.5",
     {"--raw \"status msg=1.5\": a host value is a number from 0 to 1, not \"1.5\""},
     true},
    {0, "note", {"a host value is a number from 0 to 1, not \"note\""}, true},
    {0, "-0.1", {"not \"-0.1\""}, true},
};

TEST(ResolveSetting, RefusesWhatNoValueShowsListingWhatIsAllowed) {
    for (const RefusedValueCase& c : kRefusedValues) {
        // A new fake for each row, so no row depends on what an earlier one did to the parameters.
        FakeParameters parameters;
        const std::string name = parameters.parameterName(c.index);
        try {
            resolveSetting(parameters, parseSetting(name + "=" + c.value, c.raw));
            ADD_FAILURE() << "accepted " << name << "=" << c.value;
        } catch (const UsageError& error) {
            for (const std::string& part : c.inMessage) {
                EXPECT_TRUE(contains(error.what(), part)) << error.what() << "\nlacks: " << part;
            }
        }
    }
}

// What a parameter list shows of a parameter (display and label, or the value) is taken back
// as it stands and sets the parameter to the same text.
TEST(ResolveSetting, TakesBackWhatTheParameterListShows) {
    // Both ends of the range are included, along with values that fall between round numbers.
    const float values[] = {0.0f, 0.003f, 0.25f, 0.5f, 0.77f, 0.99f, 1.0f};
    FakeParameters shown;
    for (int index = 0; index < shown.parameterCount(); ++index) {
        for (float value : values) {
            shown.setParameterValue(index, value);
            const std::string display = shown.parameterDisplay(index);
            const std::string label = trimmed(shown.parameterLabel(index));
            char raw[16];
            std::snprintf(raw, sizeof raw, "%8.6f", static_cast<double>(value));
            const std::string name = shown.parameterName(index);
            // Three ways to write the same state. For the decay at 0.77 they are "770.00 ms",
            // "770.00" and, as a raw value, "0.770000".
            for (const auto& [text, isRaw] :
                 {std::pair{display + " " + label, false}, {display, false}, {raw, true}}) {
                // A second fake takes the setting, so a matching text cannot be left over from the
                // value set on the first one.
                FakeParameters parameters;
                const ResolvedSetting resolved =
                    resolveSetting(parameters, parseSetting(name + "=" + text, isRaw));
                parameters.setParameterValue(index, resolved.value);
                // Only the text has to survive the round trip; the value may move within the run
                // that shows it.
                EXPECT_EQ(parameters.parameterDisplay(index), display) << name << "=" << text;
                EXPECT_EQ(resolved.warning, "") << name << "=" << text;
            }
        }
    }
}

TEST(ScanDisplayTexts, CoversTheWholeRangeInOrder) {
    FakeParameters parameters;
    const std::vector<TextRun> runs = scanDisplayTexts(parameters, 0);
    // Stops the test if the count is wrong, since the accesses below would reach outside a shorter
    // vector.
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs.front().first, 0.0);
    EXPECT_EQ(runs.back().last, 1.0);
    for (size_t i = 1; i < runs.size(); ++i) {
        // Each run begins exactly one scan step after the previous one ends, so no step is skipped
        // or counted twice.
        EXPECT_EQ(runs[i].first, runs[i - 1].last + 1.0 / kScanSteps);
    }
    EXPECT_EQ(runs[2].text, "channel aftertouch");
}

// Thirty texts shrink to the first three and the last three. Short lists stay whole: the refusal
// for "status msg" above still names all five of its texts.
TEST(QuotedList, ShortensLongListsAroundAnEllipsis) {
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
