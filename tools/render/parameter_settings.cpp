#include "render/parameter_settings.h"

#include "render/render_error.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace vorbel::render {

namespace {

// A list longer than this shows its first and last few entries only.
constexpr size_t kLongestList = 24;
constexpr size_t kListEnds = 3;

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// True when the whole text is the number.
template <typename Number> bool parseExactly(std::string_view text, Number& number) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size();
}

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

std::string settingText(const ParameterAccess& parameters, int index, std::string_view value) {
    return "--set " + quoted(parameters.parameterName(index) + "=" + std::string(value));
}

// "[10] Pan" is found as "10" and as "Pan": a person names a controller by its number or name.
std::string bracketedNumber(const std::string& shown) {
    if (!shown.starts_with('[')) {
        return {};
    }
    const size_t close = shown.find(']');
    return close == std::string::npos ? std::string() : shown.substr(1, close - 1);
}

std::string afterBracketedNumber(const std::string& shown) {
    const std::string number = bracketedNumber(shown);
    return number.empty() ? std::string()
                          : trimmed(std::string_view(shown).substr(number.size() + 2));
}

using TextMatch = bool (*)(const std::string& shown, const std::string& wanted);

// Tried in this order over all texts; the first that finds one wins.
const TextMatch kTextMatches[] = {
    [](const std::string& shown, const std::string& wanted) { return shown == wanted; },
    [](const std::string& shown, const std::string& wanted) {
        return equalIgnoringCase(shown, wanted);
    },
    [](const std::string& shown, const std::string& wanted) {
        return !wanted.empty() && bracketedNumber(shown) == wanted;
    },
    [](const std::string& shown, const std::string& wanted) {
        return !wanted.empty() && equalIgnoringCase(afterBracketedNumber(shown), wanted);
    },
};

const TextRun* findText(const std::vector<TextRun>& runs, const std::string& wanted) {
    for (TextMatch matches : kTextMatches) {
        for (const TextRun& run : runs) {
            if (matches(trimmed(run.text), wanted)) {
                return &run;
            }
        }
    }
    return nullptr;
}

std::string allowedValues(const std::vector<TextRun>& runs) {
    if (runs.size() > kMostChoices) {
        return "a number from 0 to 1";
    }
    std::vector<std::string> texts;
    for (const TextRun& run : runs) {
        if (std::find(texts.begin(), texts.end(), run.text) == texts.end()) {
            texts.push_back(run.text);
        }
    }
    return quotedList(texts) + ", or a number from 0 to 1";
}

} // namespace

std::string trimmed(std::string_view text) {
    const auto isBlank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return std::string(text);
}

std::string quotedList(const std::vector<std::string>& texts) {
    std::string list;
    for (size_t i = 0; i < texts.size(); ++i) {
        const bool elided =
            texts.size() > kLongestList && i >= kListEnds && i + kListEnds < texts.size();
        if (elided) {
            if (i == kListEnds) {
                list += ", ...";
            }
            continue;
        }
        list += (list.empty() ? "" : ", ") + quoted(texts[i]);
    }
    return list;
}

std::vector<TextRun> scanDisplayTexts(ParameterAccess& parameters, int index) {
    std::vector<TextRun> runs;
    for (int step = 0; step <= kScanSteps; ++step) {
        const double value = static_cast<double>(step) / kScanSteps;
        parameters.setParameterValue(index, static_cast<float>(value));
        std::string text = parameters.parameterDisplay(index);
        if (!runs.empty() && runs.back().text == text) {
            runs.back().last = value;
        } else {
            runs.push_back({std::move(text), value, value});
        }
    }
    return runs;
}

int findParameter(const ParameterAccess& parameters, std::string_view name) {
    const std::string wanted = trimmed(name);
    const int count = parameters.parameterCount();
    for (int i = 0; i < count; ++i) {
        if (trimmed(parameters.parameterName(i)) == wanted) {
            return i;
        }
    }
    for (int i = 0; i < count; ++i) {
        if (equalIgnoringCase(trimmed(parameters.parameterName(i)), wanted)) {
            return i;
        }
    }
    int index = 0;
    if (parseExactly(wanted, index) && index >= 0 && index < count) {
        return index;
    }
    std::string names;
    for (int i = 0; i < count; ++i) {
        names +=
            (i == 0 ? "" : ", ") + std::to_string(i) + " " + quoted(parameters.parameterName(i));
    }
    throw UsageError("--set " + quoted(std::string(name)) + ": the plug-in has no parameter " +
                     quoted(wanted) + "; its parameters are " +
                     (count == 0 ? std::string("none") : names + ", by name or index"));
}

float resolveValue(ParameterAccess& parameters, int index, std::string_view text) {
    const std::string wanted = trimmed(text);
    const std::vector<TextRun> runs = scanDisplayTexts(parameters, index);
    if (const TextRun* run = findText(runs, wanted)) {
        return static_cast<float>((run->first + run->last) / 2);
    }
    double number = 0;
    if (parseExactly(wanted, number)) {
        if (number >= 0 && number <= 1) {
            return static_cast<float>(number);
        }
        throw UsageError(settingText(parameters, index, text) + ": " + wanted +
                         " is outside 0 to 1; allowed: " + allowedValues(runs));
    }
    throw UsageError(settingText(parameters, index, text) + ": the plug-in shows no " +
                     quoted(wanted) + " for " + quoted(parameters.parameterName(index)) +
                     "; allowed: " + allowedValues(runs));
}

} // namespace vorbel::render
