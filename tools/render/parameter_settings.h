// Turns --set NAME=VALUE into a parameter index and a value in 0..1, the way a person names
// them: by the name or index the plug-in shows, by a text the plug-in shows for the value, or
// by the number itself.
#pragma once

#include "render/parameter_access.h"

#include <string>
#include <string_view>
#include <vector>

namespace vorbel::render {

// Values from 0 to 1 in steps of 1/kScanSteps are tried to learn a parameter's texts: fine
// enough to meet every value of a parameter with up to 512 choices.
constexpr int kScanSteps = 1024;

// Parameters that show at most this many texts over 0..1 are choices; the others show numbers.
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
int findParameter(const ParameterAccess& parameters, std::string_view name);

// The value to set: the middle of the values that show the text, or the number itself. Throws
// UsageError listing what is allowed. Leaves the parameter at some other value.
float resolveValue(ParameterAccess& parameters, int index, std::string_view text);

// The text without the blanks around it.
std::string trimmed(std::string_view text);

// `"a", "b", "c"`, or the first and last few around "..." when there are many.
std::string quotedList(const std::vector<std::string>& texts);

} // namespace vorbel::render
