/*
 * Turns NAME=VALUE texts into a parameter index and a host value in two steps. parseSetting only
 * splits the text and checks its shape; resolveSetting then looks the name up in the converter's
 * table and reads the value, either as a plain host value or in the parameter's own spelling.
 * Between the two a setting keeps its text as written, so that settingOrigin can quote it in the
 * UsageError that ends each failure here.
 */
#include "render/parameter_settings.h"

#include "converter/converter.h"
#include "parameters/written_value.h"
#include "render/render_error.h"

#include <charconv>

namespace vorbel::render {

namespace {

// A list longer than this shows its first and last few entries only.
constexpr size_t kLongestList = 24;
constexpr size_t kListEnds = 3;

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

float rawValue(const ParameterSetting& setting) {
    double number = 0;
    const std::string written = trimmed(setting.value);
    const auto [end, error] =
        std::from_chars(written.data(), written.data() + written.size(), number);
    // The number has to use up the whole text, so "0.5x" is refused. The range test is negated
    // because from_chars also reads "nan", for which every comparison is false.
    if (written.empty() || error != std::errc() || end != written.data() + written.size() ||
        !(number >= 0 && number <= 1)) {
        throw UsageError(settingOrigin(setting) + ": a host value is a number from 0 to 1, not " +
                         quoted(written));
    }
    return static_cast<float>(number);
}

} // namespace

std::string trimmed(std::string_view text) {
    return std::string(withoutBlanks(text));
}

std::string quotedList(const std::vector<std::string>& texts) {
    std::string list;
    for (size_t i = 0; i < texts.size(); ++i) {
        // With 25 texts, entries 0 to 2 and 22 to 24 are shown and 3 to 21 are skipped; 24 texts
        // are still shown in full.
        const bool elided =
            texts.size() > kLongestList && i >= kListEnds && i + kListEnds < texts.size();
        if (elided) {
            // Only the first skipped entry writes the dots, so they appear once.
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
    // A later "=" belongs to the value: "a=b=c" gives the name "a" and the value "b=c". Blanks
    // around both are kept.
    const size_t equals = text.find('=');
    if (equals == std::string_view::npos || trimmed(text.substr(0, equals)).empty()) {
        const std::string where = origin.empty()
                                      ? std::string(raw ? "--raw " : "--set ") + std::string(text)
                                      : std::string(origin);
        throw UsageError(where + ": expected NAME=VALUE");
    }
    return {std::string(text.substr(0, equals)), std::string(text.substr(equals + 1)), raw,
            std::string(origin)};
}

std::string settingOrigin(const ParameterSetting& setting) {
    if (!setting.origin.empty()) {
        return setting.origin;
    }
    return (setting.raw ? "--raw " : "--set ") + quoted(setting.name + "=" + setting.value);
}

ResolvedSetting resolveSetting(const ParameterSetting& setting, double sampleRate) {
    const std::string origin = settingOrigin(setting);
    const ParameterTableView table = converterTable();
    const FoundParameter found = findParameter(table, setting.name);
    if (found.index < 0) {
        throw UsageError(origin + ": " + found.error + " (vorbel-render --list names them all)");
    }
    if (setting.raw) {
        return {found.index, rawValue(setting)};
    }
    const WrittenValue value = readWrittenValue(table[found.index], setting.value, sampleRate);
    if (!value.error.empty()) {
        throw UsageError(origin + ": " + quoted(table[found.index].name) + ": " + value.error +
                         "; a host value from 0 to 1 goes with --raw");
    }
    return {found.index, value.hostValue};
}

} // namespace vorbel::render
