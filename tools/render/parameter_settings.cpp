/*
 * Turns written settings into a parameter index and a host value, and words the errors when that
 * fails. A raw setting is only checked for its range. For a text setting the parameter is swept
 * from 0 to 1 to collect the texts it shows; these are searched for the wanted text, then for the
 * nearest number, and the hit is moved to the middle of the values sharing its text. Learning a
 * text means setting the parameter, so the plug-in is changed along the way and the caller has to
 * apply the answer.
 */
#include "render/parameter_settings.h"

#include "render/render_error.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>

namespace vorbel::render {

namespace {

// A list longer than this shows its first and last few entries only.
constexpr size_t kLongestList = 24;
constexpr size_t kListEnds = 3;

// Units people write for a label that spells its unit otherwise.
struct UnitAlias {
    std::string_view label;
    std::string_view alias;
};
// Lets "2s" reach a parameter labelled "sec", for which withoutUnit would otherwise look for the
// ending "sec" alone.
constexpr UnitAlias kUnitAliases[] = {{"sec", "s"}};

// Compares single bytes, the lengths first because std::equal reads as many characters from b as a
// has. The casts are needed since std::tolower is undefined for negative values other than EOF,
// and a char may be negative.
bool equalIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// True when the whole text is the number.
template <typename Number> bool parseExactly(std::string_view text, Number& number) {
    // from_chars stops at the first character it cannot use, so the check of end is what refuses
    // "12 Hz". It skips no blanks and takes no plus sign, which is why callers prepare the text.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size();
}

// A number as the plug-in writes it, with the decimal separator of the user's regional settings.
std::optional<double> shownNumber(std::string_view text) {
    std::string number = trimmed(text);
    // from_chars knows only the dot: "0,5" is read as 0.5.
    std::replace(number.begin(), number.end(), ',', '.');
    double value = 0;
    // from_chars also reads "inf" and "nan"; they are refused here because distances and ranges
    // cannot be worked out with them.
    if (number.empty() || !parseExactly(std::string_view(number), value) || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// A number as a person writes it: the plug-in's form, or with a plus sign.
std::optional<double> writtenNumber(std::string_view text) {
    std::string number = trimmed(text);
    // from_chars takes a minus sign but no plus sign, so "+12" has to become "12" first.
    if (number.starts_with('+')) {
        number.erase(0, 1);
    }
    return shownNumber(number);
}

// Half a step of the last digit the text shows: "30.00" 0.005, "12" 0.5.
double halfLastDigit(std::string_view text) {
    const size_t separator = text.find_first_of(".,");
    // Everything after the separator counts as a decimal, so the text must be a bare, trimmed
    // number. "30.00" has its separator at position 2 of 5 characters, which leaves 2 decimals.
    const size_t decimals = separator == std::string_view::npos ? 0 : text.size() - separator - 1;
    return 0.5 * std::pow(10.0, -static_cast<double>(decimals));
}

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

std::string withUnit(const std::string& text, const std::string& unit) {
    return unit.empty() ? text : text + " " + unit;
}

// The value without a unit written after it, in any case: "30ms", "30 MS", "2s" for seconds.
std::string withoutUnit(const std::string& wanted, const std::string& unit) {
    if (unit.empty()) {
        return wanted;
    }
    // The views point into unit and the constant table, which both outlive the loop. The label
    // itself is tried before its aliases.
    std::vector<std::string_view> spellings = {unit};
    for (const UnitAlias& alias : kUnitAliases) {
        if (equalIgnoringCase(alias.label, unit)) {
            spellings.push_back(alias.alias);
        }
    }
    for (std::string_view spelling : spellings) {
        // Strictly longer, so that a value consisting of the unit alone is kept as it is. For "30
        // MS" and the unit "ms" the last two characters match and "30 " is trimmed to "30".
        if (wanted.size() > spelling.size() &&
            equalIgnoringCase(std::string_view(wanted).substr(wanted.size() - spelling.size()),
                              spelling)) {
            return trimmed(std::string_view(wanted).substr(0, wanted.size() - spelling.size()));
        }
    }
    return wanted;
}

// "[10] Pan" is found as "10" and as "Pan": a person names a controller by its number or name.
std::string bracketedNumber(const std::string& shown) {
    if (!shown.starts_with('[')) {
        return {};
    }
    const size_t close = shown.find(']');
    // In "[10] Pan" the bracket closes at position 3, so two characters from position 1 give "10".
    // The content is not checked for digits, and without a closing bracket the answer is empty.
    return close == std::string::npos ? std::string() : shown.substr(1, close - 1);
}

std::string afterBracketedNumber(const std::string& shown) {
    const std::string number = bracketedNumber(shown);
    // The 2 stands for the two brackets: in "[10] Pan" four characters are dropped and " Pan" is
    // trimmed to "Pan".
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
        // bracketedNumber answers an empty string for texts without brackets, so without the first
        // test an empty wanted value would match all of those.
        return !wanted.empty() && bracketedNumber(shown) == wanted;
    },
    [](const std::string& shown, const std::string& wanted) {
        return !wanted.empty() && equalIgnoringCase(afterBracketedNumber(shown), wanted);
    },
};

const TextRun* findText(const std::vector<TextRun>& runs, const std::string& wanted) {
    // The kinds of match are the outer loop, so an exact text late in the scan beats a looser
    // match early in it. Within one kind the run at the lowest host value wins. The answer points
    // into runs and is valid only while that vector is unchanged.
    for (TextMatch matches : kTextMatches) {
        for (const TextRun& run : runs) {
            // Only the shown text is trimmed here; wanted has to come trimmed already.
            if (matches(trimmed(run.text), wanted)) {
                return &run;
            }
        }
    }
    return nullptr;
}

// The plug-in's text at any host value of one parameter.
class Display {
public:
    // Keeps a reference, so the parameters must outlive this object.
    Display(ParameterAccess& parameters, int index) : parameters_(parameters), index_(index) {}

    // Asking is setting: the parameter stays at the value tried, and nothing here puts the earlier
    // one back.
    std::string at(double value) {
        parameters_.setParameterValue(index_, static_cast<float>(value));
        return parameters_.parameterDisplay(index_);
    }

    // The last value from `inside` toward `outside` that still shows `text`, to the float.
    double edge(const std::string& text, double inside, double outside) {
        // Needs inside to show the text and outside to show another one. Each round keeps that
        // true while it halves the gap.
        for (;;) {
            // Rounding to float is what ends the loop: once the two ends are neighbouring floats,
            // the middle falls on one of them.
            const double middle = static_cast<float>((inside + outside) / 2);
            if (middle == inside || middle == outside) {
                return inside;
            }
            (at(middle) == text ? inside : outside) = middle;
        }
    }

    // The middle of the values around `value` that show its text `text`, so that the setting
    // does not sit on the edge of the next text.
    float middleOf(const std::string& text, double value) {
        // Both searches start from value, which must itself show the text.
        const double low = reach(text, value, -1);
        const double high = reach(text, value, +1);
        const auto middle = static_cast<float>((low + high) / 2);
        // The steps in reach can jump over a narrow stretch of another text, and the middle could
        // lie in it. So the middle is asked once more, and value is the fallback.
        return at(middle) == text ? middle : static_cast<float>(value);
    }

private:
    // Walks the scan steps from value in the direction until one shows another text, then
    // bisects to the edge.
    double reach(const std::string& text, double value, int direction) {
        double inside = value;
        const double scaled = value * kScanSteps;
        // A value between two steps starts at the step on the side it walks to: 0.3 gives 307.2,
        // so down begins at 307 and up at 308. A value on a step starts with itself.
        for (int step = static_cast<int>(direction < 0 ? std::floor(scaled) : std::ceil(scaled));
             step >= 0 && step <= kScanSteps; step += direction) {
            const double point = static_cast<double>(step) / kScanSteps;
            if (at(point) != text) {
                // The change lies between the last point that agreed and this one, which is the
                // pair edge needs.
                return edge(text, inside, point);
            }
            inside = point;
        }
        // No other text came before the end of the range, so the end itself is the edge.
        return inside;
    }

    ParameterAccess& parameters_;
    int index_;
};

// The best candidate of nearestNumber so far.
struct Nearest {
    double value;
    // Kept as the plug-in gave it, blanks included, because middleOf compares it with fresh
    // display texts character by character.
    std::string text;
    double distance;
};

// The value whose text shows the number nearest to `target`: a text met by the scan, or one
// between two neighbouring steps, found by bisection where the numbers rise or fall through it.
std::optional<Nearest> nearestNumber(Display& display, const std::vector<TextRun>& runs,
                                     double target) {
    std::optional<Nearest> best;
    const auto consider = [&](double value, const std::string& text, double number) {
        const double distance = std::abs(number - target);
        // Only a smaller distance replaces the best one, so on a tie the candidate considered
        // first stays.
        if (!best || distance < best->distance) {
            best = Nearest{value, text, distance};
        }
    };
    for (size_t i = 0; i < runs.size(); ++i) {
        const std::optional<double> number = shownNumber(runs[i].text);
        // Texts such as "off" among the numbers are passed over.
        if (!number) {
            continue;
        }
        consider(runs[i].first, runs[i].text, *number);
        const std::optional<double> next =
            i + 1 < runs.size() ? shownNumber(runs[i + 1].text) : std::nullopt;
        // The target must lie strictly between the two numbers. If it equals one of them, consider
        // meets it with that run itself, in this turn or the next.
        if (!next || target <= std::min(*number, *next) || target >= std::max(*number, *next)) {
            continue;
        }
        // The runs cover the scan without gaps, so these two values are exactly one step apart.
        double low = runs[i].last;
        double high = runs[i + 1].first;
        std::string lowText = runs[i].text;
        std::string highText = runs[i + 1].text;
        const bool rising = *next > *number;
        for (;;) {
            const double middle = static_cast<float>((low + high) / 2);
            if (middle == low || middle == high) {
                break;
            }
            std::string text = display.at(middle);
            const std::optional<double> shown = shownNumber(text);
            // A text without a number gives no direction to go on, so the ends found so far have
            // to do.
            if (!shown) {
                break;
            }
            // Keeps the target between the two ends. For a target of 12.5 and a middle showing 12,
            // the low end moves up when the numbers rise from 10 to 14, and the high end moves
            // down when they fall from 14 to 10.
            if ((*shown < target) == rising) {
                low = middle;
                lowText = std::move(text);
            } else {
                high = middle;
                highText = std::move(text);
            }
        }
        // Both texts were read as numbers before they were stored, so the optionals hold a value
        // here.
        consider(low, lowText, *shownNumber(lowText));
        consider(high, highText, *shownNumber(highText));
    }
    return best;
}

// Held as texts so that messages repeat the plug-in's own digits and halfLastDigit can count the
// decimals. Both are trimmed and readable by shownNumber.
struct ShownNumbers {
    std::string lowest;
    std::string highest;
};

// The smallest and largest number the texts show, as shown; empty when none is a number.
std::optional<ShownNumbers> shownRange(const std::vector<TextRun>& runs) {
    std::optional<ShownNumbers> range;
    for (const TextRun& run : runs) {
        const std::optional<double> number = shownNumber(run.text);
        if (!number) {
            continue;
        }
        const std::string text = trimmed(run.text);
        if (!range) {
            range = ShownNumbers{text, text};
        } else if (*number < *shownNumber(range->lowest)) {
            range->lowest = text;
        } else if (*number > *shownNumber(range->highest)) {
            range->highest = text;
        }
    }
    return range;
}

// A shown number is rounded, so half of its last digit is allowed beyond each end: with "0.0" to
// "10.0" the value 10.04 passes and 10.1 does not.
bool within(double number, const ShownNumbers& range) {
    return number >= *shownNumber(range.lowest) - halfLastDigit(range.lowest) &&
           number <= *shownNumber(range.highest) + halfLastDigit(range.highest);
}

std::string allowedValues(const std::vector<TextRun>& runs, const std::string& unit) {
    std::string allowed;
    // Runs are counted before repeated texts are dropped, so a parameter that alternates between a
    // few texts often enough also gets the short form.
    if (runs.size() > kMostChoices) {
        const std::optional<ShownNumbers> range = shownRange(runs);
        allowed = range ? "a number from " + range->lowest + " to " + withUnit(range->highest, unit)
                        : "one of " + std::to_string(runs.size()) + " texts";
    } else {
        std::vector<std::string> texts;
        for (const TextRun& run : runs) {
            // A text can return in a later run, as in on, off, on, but is listed once.
            if (std::find(texts.begin(), texts.end(), run.text) == texts.end()) {
                texts.push_back(run.text);
            }
        }
        allowed = quotedList(texts);
    }
    return allowed + "; a host value from 0 to 1 goes with --raw";
}

float rawValue(const ParameterSetting& setting) {
    double number = 0;
    const std::string written = trimmed(setting.value);
    // Written as a negation so that "nan", which from_chars accepts, is refused too: both
    // comparisons are false for it. There is no help with commas, plus signs or units here.
    if (!parseExactly(std::string_view(written), number) || !(number >= 0 && number <= 1)) {
        throw UsageError(settingOrigin(setting) + ": a host value is a number from 0 to 1, not " +
                         quoted(written));
    }
    return static_cast<float>(number);
}

} // namespace

std::string trimmed(std::string_view text) {
    const auto isBlank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    // The test for empty comes first because front() needs a character; a text of blanks ends up
    // empty.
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
        // Adding to i avoids a subtraction below zero in unsigned numbers. Of 30 texts, those at 0
        // to 2 and 27 to 29 are listed, and 3 to 26 become a single "...".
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

ParameterSetting parseSetting(std::string_view text, bool raw, std::string_view origin) {
    const size_t equals = text.find('=');
    // The missing sign is tested first, since substr with npos would take the whole text for a
    // name.
    if (equals == std::string_view::npos || trimmed(text.substr(0, equals)).empty()) {
        const std::string where = origin.empty()
                                      ? std::string(raw ? "--raw " : "--set ") + std::string(text)
                                      : std::string(origin);
        throw UsageError(where + ": expected NAME=VALUE");
    }
    // Blanks are kept here and trimmed when the setting is resolved. "a=b=c" gives the name "a"
    // and the value "b=c".
    return {std::string(text.substr(0, equals)), std::string(text.substr(equals + 1)), raw,
            std::string(origin)};
}

std::string settingOrigin(const ParameterSetting& setting) {
    if (!setting.origin.empty()) {
        return setting.origin;
    }
    return (setting.raw ? "--raw " : "--set ") + quoted(setting.name + "=" + setting.value);
}

std::vector<TextRun> scanDisplayTexts(ParameterAccess& parameters, int index) {
    std::vector<TextRun> runs;
    Display display(parameters, index);
    for (int step = 0; step <= kScanSteps; ++step) {
        // Steps of 1/1024 are exact in float and double, so the stored value is the very one the
        // plug-in was given.
        const double value = static_cast<double>(step) / kScanSteps;
        std::string text = display.at(value);
        // Only the latest run can grow; a text that comes back after another one gets a new run.
        if (!runs.empty() && runs.back().text == text) {
            runs.back().last = value;
        } else {
            runs.push_back({std::move(text), value, value});
        }
    }
    return runs;
}

int findParameter(const ParameterAccess& parameters, std::string_view name,
                  std::string_view origin) {
    const std::string wanted = trimmed(name);
    const int count = parameters.parameterCount();
    for (int i = 0; i < count; ++i) {
        if (trimmed(parameters.parameterName(i)) == wanted) {
            return i;
        }
    }
    // A second pass, so that an exact name further down the list beats one that differs in case.
    // Names go before indices: a parameter called "2" is found ahead of the one at index 2.
    for (int i = 0; i < count; ++i) {
        if (equalIgnoringCase(trimmed(parameters.parameterName(i)), wanted)) {
            return i;
        }
    }
    int index = 0;
    // Negative numbers, and numbers too large for an int, fail here and end in the error below.
    if (parseExactly(std::string_view(wanted), index) && index >= 0 && index < count) {
        return index;
    }
    std::string names;
    for (int i = 0; i < count; ++i) {
        names +=
            (i == 0 ? "" : ", ") + std::to_string(i) + " " + quoted(parameters.parameterName(i));
    }
    throw UsageError(std::string(origin) + ": the plug-in has no parameter " + quoted(wanted) +
                     "; its parameters are " +
                     (count == 0 ? std::string("none") : names + ", by name or index"));
}

ResolvedSetting resolveSetting(ParameterAccess& parameters, const ParameterSetting& setting) {
    const std::string origin = settingOrigin(setting);
    const int index = findParameter(parameters, setting.name, origin);
    if (setting.raw) {
        // No text is asked for, so the plug-in's parameter is not touched.
        return {index, rawValue(setting), {}};
    }
    const std::string name = parameters.parameterName(index);
    const std::string unit = trimmed(parameters.parameterLabel(index));
    const std::string wanted = trimmed(setting.value);
    const std::string number = withoutUnit(wanted, unit);
    const std::vector<TextRun> runs = scanDisplayTexts(parameters, index);
    Display display(parameters, index);
    // The full value goes first, so a shown text that itself ends in the unit can still be found.
    for (const std::string& text : {wanted, number}) {
        if (const TextRun* run = findText(runs, text)) {
            return {index, display.middleOf(run->text, run->first), {}};
        }
    }
    const std::optional<double> target = writtenNumber(number);
    const std::optional<ShownNumbers> range = shownRange(runs);
    // Either the value is no number or none of the shown texts is, so there is nothing to measure
    // a distance with.
    if (!target || !range) {
        throw UsageError(origin + ": the plug-in shows no " + quoted(wanted) + " for " +
                         quoted(name) + "; allowed: " + allowedValues(runs, unit));
    }
    if (!within(*target, *range)) {
        throw UsageError(origin + ": " + number + " is outside what " + quoted(name) + " shows, " +
                         range->lowest + " to " + withUnit(range->highest, unit));
    }
    // A range exists, so at least one run shows a number and nearest cannot be empty.
    const std::optional<Nearest> nearest = nearestNumber(display, runs, *target);
    ResolvedSetting resolved{index, display.middleOf(nearest->text, nearest->value), {}};
    // Numbers are compared, not texts: asking for "30" and getting "30.00" gives no warning.
    if (*shownNumber(nearest->text) != *target) {
        resolved.warning = origin + ": " + quoted(name) + " is set to " +
                           withUnit(trimmed(nearest->text), unit) +
                           ", the nearest the plug-in shows";
    }
    return resolved;
}

} // namespace vorbel::render
