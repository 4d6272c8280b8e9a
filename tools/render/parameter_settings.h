// Turns a setting as a person writes it, NAME=VALUE, into a parameter index and a host value in
// 0..1, from vorbel's parameter table alone: NAME is a parameter's symbol ("status_msg"), its
// name as the plug-in shows it ("status msg"), another common spelling ("note polyphony") or its
// index; VALUE is a text the plug-in shows for a choice ("note", "saw up", "square"), a named
// value ("[11] Expression Controller", "Pan", "mono"), a note name for a note ("C4"), or a
// number in the parameter's unit, with or without the unit ("99.5", "99.5 Hz", "30ms", "0.03 s",
// "200%", "-6 dB"). A raw host value 0..1 is a setting of its own kind.
//
// Command-line options and preset files share these, so that one spelling means one thing
// wherever it is written.
#pragma once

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

// Splits "NAME=VALUE" at the first "="; the value may be empty. Throws UsageError naming the
// origin when there is no "=" or no name.
ParameterSetting parseSetting(std::string_view text, bool raw, std::string_view origin = {});

// "--set \"shift=12\"", or the origin when the setting has one.
std::string settingOrigin(const ParameterSetting& setting);

struct ResolvedSetting {
    int index = 0;
    float value = 0.0f;
};

// The parameter and the host value to set at the sample rate (which a frequency in hertz
// depends on). Throws UsageError naming the setting and what is allowed when the table has no
// such parameter or the value is not one of it.
ResolvedSetting resolveSetting(const ParameterSetting& setting, double sampleRate);

// The text without the blanks around it.
std::string trimmed(std::string_view text);

// `"a", "b", "c"`, or the first and last few around "..." when there are many.
std::string quotedList(const std::vector<std::string>& texts);

} // namespace vorbel::render
