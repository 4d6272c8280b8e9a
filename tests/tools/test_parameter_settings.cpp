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
    const std::pair<const char*, int> cases[] = {
        {"status msg", 0}, {"Status Msg", 0}, {" midi channel ", 1}, {"shift", 2},
        {"3", 3},          {"0", 0},          {"bypass", 4},
    };
    for (auto [name, index] : cases) {
        EXPECT_EQ(findParameter(parameters, name), index) << name;
    }
}

TEST(FindParameter, RefusesAnUnknownNameListingTheParameters) {
    const FakeParameters parameters;
    for (const char* name : {"volume", "6", "-1", "status"}) {
        try {
            findParameter(parameters, name);
            ADD_FAILURE() << "found " << name;
        } catch (const UsageError& error) {
            const std::string message = error.what();
            EXPECT_TRUE(contains(message, std::string("no parameter \"") + name + "\"")) << message;
            EXPECT_TRUE(contains(message,
                                 "0 \"status msg\", 1 \"midi channel\", 2 \"shift\", "
                                 "3 \"range min\", 4 \"bypass\", 5 \"cc msg\", by name or index"))
                << message;
        }
    }
}

struct ResolveCase {
    int index;
    const char* value;
    const char* shown;
};

// Texts are matched first, so "1" for a channel is channel 1, not the value 1.
const ResolveCase kResolved[] = {
    {0, "note", "note"},
    {0, "pitch wheel", "pitch wheel"},
    {0, "NOTE", "note"},
    {0, " cc message ", "cc message"},
    {0, "0.25", "program change"},
    {1, "1", "1"},
    {1, "16", "16"},
    {1, "0.5", "9"},
    {1, "0", "1"},
    {2, "0", "0"},
    {2, "-24", "-24"},
    {2, "24", "24"},
    {2, "1", "1"},
    {3, "0.5", "50.00"},
    {3, "1", "100.00"},
    {4, "True", "True"},
    {4, "false", "False"},
    {4, "1", "True"},
    {5, "[10] Pan", "[10] Pan"},
    {5, "10", "[10] Pan"},
    {5, "pan", "[10] Pan"},
    {5, "Channel Volume", "[7] Channel Volume"},
    {5, "0", "[0] Undefined"},
};

TEST(ResolveValue, FindsAValueThatShowsTheTextOrTakesTheNumber) {
    for (const ResolveCase& c : kResolved) {
        FakeParameters parameters;
        const float value = resolveValue(parameters, c.index, c.value);
        parameters.setParameterValue(c.index, value);
        EXPECT_EQ(parameters.parameterDisplay(c.index), c.shown)
            << parameters.parameterName(c.index) << "=" << c.value << " gave " << value;
    }
}

struct RefusedValueCase {
    int index;
    const char* value;
    std::vector<std::string> inMessage;
};

const RefusedValueCase kRefusedValues[] = {
    {0,
     "notes",
     {"--set \"status msg=notes\"", "shows no \"notes\"",
      "allowed: \"cc message\", \"program change\", \"channel aftertouch\", \"pitch wheel\", "
      "\"note\", or a number from 0 to 1"}},
    {0, "1.5", {"1.5 is outside 0 to 1", "\"pitch wheel\", \"note\", or a number from 0 to 1"}},
    {0, "-0.1", {"-0.1 is outside 0 to 1"}},
    {1, "17", {"17 is outside 0 to 1", "\"1\", \"2\", \"3\", \"4\"", "\"16\", or a number"}},
    {2, "25", {"25 is outside 0 to 1", "\"-24\", \"-23\", \"-22\", ..., \"22\", \"23\", \"24\""}},
    {3, "loud", {"shows no \"loud\"", "allowed: a number from 0 to 1"}},
    {4, "yes", {"allowed: \"False\", \"True\", or a number from 0 to 1"}},
    {5,
     "128",
     {"128 is outside 0 to 1", "\"[0] Undefined\", \"[1] Undefined\", \"[2] Undefined\", ..."}},
};

TEST(ResolveValue, RefusesWhatNoValueShowsListingWhatIsAllowed) {
    for (const RefusedValueCase& c : kRefusedValues) {
        FakeParameters parameters;
        try {
            resolveValue(parameters, c.index, c.value);
            ADD_FAILURE() << "accepted " << c.value;
        } catch (const UsageError& error) {
            for (const std::string& part : c.inMessage) {
                EXPECT_TRUE(contains(error.what(), part)) << error.what() << "\nlacks: " << part;
            }
        }
    }
}

TEST(ScanDisplayTexts, CoversTheWholeRangeInOrder) {
    FakeParameters parameters;
    const std::vector<TextRun> runs = scanDisplayTexts(parameters, 0);
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs.front().first, 0.0);
    EXPECT_EQ(runs.back().last, 1.0);
    for (size_t i = 1; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].first, runs[i - 1].last + 1.0 / kScanSteps);
    }
    EXPECT_EQ(runs[2].text, "channel aftertouch");
}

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
