/*
 * Turns settings typed by people into parameter indices and host values, and plain values back
 * into text. A lookup trims the text, looks for a match that ignores case, and gathers near misses
 * in a Suggestion for the error message. Values are tried as names first, then as a number with a
 * unit, which is converted to the parameter's own unit; both are checked against the bounds before
 * hostValue() converts them. A failure comes back as an error text beside index -1 or value 0, so
 * callers have to look at the error first.
 */
#include "parameters/written_value.h"

#include "parameters/parameter_mapping.h"
#include "parameters/rounding.h"
#include "parameters/units.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

constexpr std::array<const char*, 12> kPitchNames = {"C",  "C#", "D",  "D#", "E",  "F",
                                                     "F#", "G",  "G#", "A",  "A#", "B"};
constexpr int32_t kHighestNote = 127;
// The spellings of a toggle beside its own texts, off first.
constexpr std::array<const char*, 3> kOffWords = {"off", "no", "0"};
constexpr std::array<const char*, 3> kOnWords = {"on", "yes", "1"};
// A misspelling this many edits away (or fewer) from a name is offered as what was meant.
constexpr size_t kMostEdits = 2;

// std::tolower is undefined for negative values other than EOF, which a plain char may hold for
// bytes above 127, hence the cast to unsigned char.
char lowerCase(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lowerCase(x) == lowerCase(y);
           });
}

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Edits (insert, delete, replace) from one to the other, ignoring case.
size_t editDistance(std::string_view a, std::string_view b) {
    // One row of the edit table is enough: before pass i, row[j] is the distance from the first i
    // - 1 characters of a to the first j of b. It starts with j insertions into the empty text.
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) {
        row[j] = j;
    }
    for (size_t i = 1; i <= a.size(); ++i) {
        // Keeps the previous row's value for j - 1, which the row itself no longer holds when a
        // replacement needs it.
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            const size_t replace = diagonal + (lowerCase(a[i - 1]) == lowerCase(b[j - 1]) ? 0 : 1);
            row[j] = std::min({above + 1, row[j - 1] + 1, replace});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The nearest of the candidates, when a slip of the keyboard explains the difference.
class Suggestion {
public:
    explicit Suggestion(std::string_view written) : written_(written) {}
    void consider(std::string_view candidate) {
        const size_t distance = editDistance(written_, candidate);
        // The last test drops candidates of which nothing need be left: "xy" is two edits from
        // "on", its whole length, so "on" is not offered. At equal distances the first candidate
        // stays.
        if (distance <= kMostEdits && distance < best_ && distance < candidate.size()) {
            best_ = distance;
            text_ = std::string(candidate);
        }
    }
    // "; did you mean "x"?", or nothing.
    std::string text() const {
        return text_.empty() ? "" : "; did you mean " + quoted(text_) + "?";
    }

private:
    std::string_view written_;
    size_t best_ = kMostEdits + 1;
    std::string text_;
};

// Each of the "|"-separated spellings.
template <typename Visit> void forEachSpelling(const char* spellings, Visit&& visit) {
    if (spellings == nullptr) {
        return;
    }
    std::string_view rest = spellings;
    while (!rest.empty()) {
        const size_t bar = rest.find('|');
        visit(rest.substr(0, bar));
        rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
    }
}

std::optional<double> number(std::string_view text) {
    std::string written(withoutBlanks(text));
    if (written.starts_with('+')) {
        written.erase(0, 1);
    }
    // The decimal separator of the user's regional settings, as the host shows the texts.
    std::replace(written.begin(), written.end(), ',', '.');
    double value = 0;
    const auto [end, error] =
        std::from_chars(written.data(), written.data() + written.size(), value);
    // The whole text has to be consumed, so "3x" and "1,000.5" (by now "1.000.5") are refused.
    // std::from_chars also reads "inf" and "nan", which the last test turns away.
    if (written.empty() || error != std::errc() || end != written.data() + written.size() ||
        !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// The number and the unit written after it: "30ms", "30 ms", "-6dB".
struct NumberWithUnit {
    double value;
    std::string_view unit;
};
std::optional<NumberWithUnit> numberWithUnit(std::string_view text) {
    size_t end = text.size();
    // Letters and % are taken from the end, so the exponent in "1e3" stays with the number. For
    // "30 ms" the number part is "30 ", whose blank number() trims; a text of letters alone leaves
    // an empty number and gives nothing.
    while (end > 0 &&
           (std::isalpha(static_cast<unsigned char>(text[end - 1])) != 0 || text[end - 1] == '%')) {
        --end;
    }
    const std::optional<double> value = number(text.substr(0, end));
    if (!value) {
        return std::nullopt;
    }
    return NumberWithUnit{*value, text.substr(end)};
}

// A note name: a letter, a sharp or a flat, and the octave: "C3", "a#2", "Bb-1".
std::optional<int32_t> noteOfName(std::string_view text) {
    // Semitones above C, where the octave begins, so A and B are 9 and 11.
    static constexpr std::array<int32_t, 7> kLetterPitch = {9, 11, 0, 2, 4, 5, 7}; // A to G
    if (text.size() < 2) {
        return std::nullopt;
    }
    const char letter = lowerCase(text[0]);
    if (letter < 'a' || letter > 'g') {
        return std::nullopt;
    }
    int32_t pitch = kLetterPitch[static_cast<size_t>(letter - 'a')];
    size_t at = 1;
    if (text[at] == '#') {
        ++pitch;
        ++at;
    } else if (text[at] == 'b') {
        --pitch;
        ++at;
    }
    int32_t octave = 0;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), octave);
    if (at == text.size() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    // "C4" gives (4 + 1) × 12 + 0 = 60. A flat may cross the octave: "Cb0" is 12 - 1 = 11, while
    // "Cb-1" falls to -1 and is refused.
    const int32_t note = (octave - kOctaveOfNoteZero) * 12 + pitch;
    if (note < 0 || note > kHighestNote) {
        return std::nullopt;
    }
    return note;
}

// The plain value of a text the row gives a name to, with the names it could have meant.
std::optional<double> namedValue(const ParameterDescription& row, std::string_view written,
                                 Suggestion& suggestion) {
    for (size_t i = 0; i < row.choices.size(); ++i) {
        // choiceWords may be shorter than choices; a choice without a word of its own is compared
        // by its text twice, which changes nothing.
        const char* word = i < row.choiceWords.size() ? row.choiceWords[i] : row.choices[i];
        for (const char* text : {row.choices[i], word}) {
            if (sameIgnoringCase(written, text)) {
                return static_cast<double>(i);
            }
            suggestion.consider(text);
        }
    }
    if (row.mapping == Mapping::toggle) {
        for (size_t i = 0; i < kOffWords.size(); ++i) {
            if (sameIgnoringCase(written, kOffWords[i])) {
                return 0.0;
            }
            if (sameIgnoringCase(written, kOnWords[i])) {
                return 1.0;
            }
        }
    }
    if (row.valueName != nullptr) {
        // "[10] Pan" as the host shows it, or the name alone.
        std::string_view name = written;
        // A number in the brackets decides alone: "[10] Pan" gives 10 whatever the name says, and
        // the caller checks the bounds. Brackets without a number leave the whole text to be
        // compared as a name.
        if (name.starts_with('[')) {
            const size_t close = name.find(']');
            if (close != std::string_view::npos) {
                if (const std::optional<double> n = number(name.substr(1, close - 1))) {
                    return *n;
                }
            }
        }
        std::optional<double> found;
        for (auto p = static_cast<int32_t>(row.lower); p <= static_cast<int32_t>(row.upper); ++p) {
            const char* text = row.valueName(p);
            if (text == nullptr) {
                continue;
            }
            if (sameIgnoringCase(name, text) && !found) {
                found = p;
            }
            suggestion.consider(text);
        }
        if (found) {
            return found;
        }
    }
    if (row.unit == Unit::midiNote) {
        if (const std::optional<int32_t> note = noteOfName(written)) {
            return *note;
        }
    }
    return std::nullopt;
}

// The shortest text that reads back as the same double: "10", "0.2", "99.503".
std::string plainNumberText(double plain) {
    char text[32];
    // 32 characters hold any double in its shortest form. std::to_chars writes no terminating
    // zero, so the string is built from the end it returns.
    const auto [end, error] = std::to_chars(text, text + sizeof text, plain);
    return error == std::errc() ? std::string(text, end) : std::string();
}

std::string withUnit(const ParameterDescription& row, double plain) {
    const char* symbol = describe(row.unit).symbol;
    return plainNumberText(plain) + (*symbol == '\0' ? "" : std::string(" ") + symbol);
}

// "one of "a", "b"", or the bounds.
std::string allowed(const ParameterDescription& row, double sampleRate) {
    if (!row.choices.empty()) {
        std::string list;
        for (const char* choice : row.choices) {
            list += (list.empty() ? "" : ", ") + quoted(choice);
        }
        return "one of " + list;
    }
    return std::string(isWholeNumber(row) ? "a whole number" : "a number") + " from " +
           plainNumberText(plainLower(row, sampleRate)) + " to " +
           withUnit(row, plainUpper(row, sampleRate));
}

} // namespace

FoundParameter findParameter(const ParameterTableView& table, std::string_view written) {
    const std::string_view wanted = withoutBlanks(written);
    Suggestion suggestion(wanted);
    // Each pass covers the whole table before the next begins: a symbol or name in a later row
    // beats another spelling in an earlier one, and a parameter named like a number beats the
    // index.
    for (int32_t i = 0; i < table.size(); ++i) {
        const ParameterDescription& row = table[i];
        if (sameIgnoringCase(wanted, row.symbol) || sameIgnoringCase(wanted, row.name)) {
            return {i, {}};
        }
    }
    for (int32_t i = 0; i < table.size(); ++i) {
        bool found = false;
        forEachSpelling(table[i].alsoWritten, [&](std::string_view spelling) {
            found |= sameIgnoringCase(wanted, spelling);
        });
        if (found) {
            return {i, {}};
        }
    }
    int32_t index = -1;
    const auto [end, error] = std::from_chars(wanted.data(), wanted.data() + wanted.size(), index);
    if (!wanted.empty() && error == std::errc() && end == wanted.data() + wanted.size() &&
        table.contains(index)) {
        return {index, {}};
    }
    for (int32_t i = 0; i < table.size(); ++i) {
        suggestion.consider(table[i].name);
        suggestion.consider(table[i].symbol);
    }
    return {-1, "no parameter " + quoted(wanted) + suggestion.text()};
}

WrittenValue readWrittenValue(const ParameterDescription& row, std::string_view written,
                              double sampleRate) {
    const std::string_view text = withoutBlanks(written);
    Suggestion suggestion(text);
    // Names come before numbers, so where a choice has the text "8", writing 8 means that choice
    // and not the plain value 8.
    std::optional<double> plain = namedValue(row, text, suggestion);
    if (!plain) {
        const std::optional<NumberWithUnit> read = numberWithUnit(text);
        if (!read) {
            return {0.0f, quoted(text) + " is not " + allowed(row, sampleRate) + suggestion.text()};
        }
        const UnitDescription& unit = describe(row.unit);
        if (read->unit.empty()) {
            plain = read->value;
        }
        for (const UnitSpelling& spelling : unit.spellings) {
            if (!plain && sameIgnoringCase(read->unit, spelling.symbol)) {
                plain = spelling.decibels ? std::pow(10.0, read->value / 20) * spelling.factor
                                          : read->value * spelling.factor;
            }
        }
        if (!plain) {
            std::string units;
            for (const UnitSpelling& spelling : unit.spellings) {
                units += (units.empty() ? "" : ", ") + quoted(spelling.symbol);
            }
            return {0.0f, quoted(text) + ": " +
                              (units.empty() ? std::string("a number without a unit")
                                             : "the unit is one of " + units)};
        }
        // "3.0" passes for a whole-number parameter; "2.5" is refused rather than rounded.
        if (isWholeNumber(row) && *plain != std::round(*plain)) {
            return {0.0f, quoted(text) + " is not " + allowed(row, sampleRate)};
        }
    }
    const double lower = plainLower(row, sampleRate);
    const double upper = plainUpper(row, sampleRate);
    // Named values are checked here as well, since "[200] Pan" can carry any number. Written with
    // the negation, the test also refuses NaN; a level too large for a double becomes infinity and
    // fails against a finite upper bound.
    if (!(*plain >= lower && *plain <= upper)) {
        return {0.0f, quoted(text) + " is outside " + plainNumberText(lower) + " to " +
                          withUnit(row, upper)};
    }
    return {hostValue(row, *plain, sampleRate), {}};
}

std::string writtenText(const ParameterDescription& row, double plain) {
    // Rounding to the nearest keeps a value such as 1.9999 on choice 2 instead of cutting it to 1.
    const auto whole = static_cast<int32_t>(std::lround(plain));
    if (!row.choices.empty() && whole >= 0 && whole < static_cast<int32_t>(row.choices.size())) {
        return row.choices[static_cast<size_t>(whole)];
    }
    if (isWholeNumber(row)) {
        if (DisplayText name{}; namedValueText(row, whole, name)) {
            return name.data();
        }
    }
    // Whole numbers are written without a unit symbol; readWrittenValue takes a bare number in the
    // parameter's own unit.
    if (isWholeNumber(row)) {
        return std::to_string(whole);
    }
    return withUnit(row, plain);
}

// Expects a note of 0 or more, as a negative remainder would index before the names. For 61 the
// name is 61 % 12 = 1, "C#", and the octave 61 / 12 - 1 = 4, so "C#4", which noteOfName reads back
// as 61.
std::string noteName(int32_t note) {
    return kPitchNames[static_cast<size_t>(note % 12)] +
           std::to_string(note / 12 + kOctaveOfNoteZero);
}

// The result points into the argument's characters and must not outlive them; a text of blanks
// alone gives an empty view.
std::string_view withoutBlanks(std::string_view text) {
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::string didYouMean(std::string_view written, std::span<const std::string_view> candidates) {
    Suggestion suggestion(written);
    for (std::string_view candidate : candidates) {
        suggestion.consider(candidate);
    }
    return suggestion.text();
}
