// Turns a setting as a person writes it, NAME=VALUE, into a parameter index and a host value in
// 0..1. The name is the one the plug-in shows or its index. The value is read the way the
// plug-in shows that parameter: a text it shows ("note", "[11] Expression Controller", "11"), or
// a number in the parameter's own unit ("99.5", "99.5 hz", "30ms", "200%"), which is set to the
// host value whose text is nearest. A raw host value 0..1 is a setting of its own kind.
//
// Command-line options and preset files share these, so that one spelling means one thing
// wherever it is written.
#pragma once

#include "render/parameter_access.h"

#include <string>
#include <string_view>
#include <vector>

namespace vorbel::render {

struct ParameterSetting {
    std::string name;
    std::string value;
    // The value is the host value 0..1 itself, not a text the plug-in shows.
    bool raw = false;
    // Where the setting was written, for messages ("--set \"shift=12\"", "live.preset:3"); the
    // command-line spelling when empty.
    std::string origin;
    bool operator==(const ParameterSetting&) const = default;
};

// Splits "NAME=VALUE" at the first "="; the value may be empty (a device the plug-in names by
// an empty text). Throws UsageError naming the origin when there is no "=" or no name.
ParameterSetting parseSetting(std::string_view text, bool raw, std::string_view origin = {});

// "--set \"shift=12\"", or the origin when the setting has one.
std::string settingOrigin(const ParameterSetting& setting);

struct ResolvedSetting {
    int index = 0;
    float value = 0.0f;
    // A line for the user when the nearest text the plug-in shows is not what was asked; empty
    // otherwise.
    std::string warning;
};

// Finds the parameter and the value to set. Throws UsageError naming the setting and listing
// what is allowed when the plug-in has no such parameter or shows nothing near the value.
// Leaves the parameter at some value other than the one answered.
ResolvedSetting resolveSetting(ParameterAccess& parameters, const ParameterSetting& setting);

// Values from 0 to 1 in steps of 1/kScanSteps are tried to learn a parameter's texts: fine
// enough to meet every value of a parameter with up to 512 choices. Numbers between two steps
// are then found by bisection.
constexpr int kScanSteps = 1024;

// Parameters that show at most this many texts over 0..1 are listed as choices in messages.
constexpr size_t kMostChoices = 256;

// A text that the plug-in shows for all values from first to last (in steps of 1/kScanSteps).
struct TextRun {
    std::string text;
    double first;
    double last;
};

// Tries the values in turn, leaving the parameter at the last one.
std::vector<TextRun> scanDisplayTexts(ParameterAccess& parameters, int index);

// Throws UsageError listing the parameters when none has that name or index.
int findParameter(const ParameterAccess& parameters, std::string_view name,
                  std::string_view origin);

// The text without the blanks around it.
std::string trimmed(std::string_view text);

// `"a", "b", "c"`, or the first and last few around "..." when there are many.
std::string quotedList(const std::vector<std::string>& texts);

} // namespace vorbel::render
