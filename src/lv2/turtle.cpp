#include "lv2/turtle.h"

#include "lfo/lfo.h"
#include "lv2/plugin_uri.h"
#include "lv2/port_layout.h"
#include "lv2/preset_values.h"
#include "parameters/controller_names.h"
#include "parameters/parameter_table.h"
#include "parameters/preset_table.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

namespace lv2_turtle {

namespace {

using lv2_ports::ControlScale;
using lv2_ports::Port;
using lv2_ports::portOf;
using lv2_ports::Scale;

// Room for a block of 1024 samples with a note-off and a note-on on every one, after two rounds of
// all-notes-off.
constexpr int kMidiOutputMinimumSize = 65536;

constexpr const char* kPrefixes = R"(@prefix atom: <http://lv2plug.in/ns/ext/atom#> .
@prefix doap: <http://usefulinc.com/ns/doap#> .
@prefix lv2: <http://lv2plug.in/ns/lv2core#> .
@prefix midi: <http://lv2plug.in/ns/ext/midi#> .
@prefix pprops: <http://lv2plug.in/ns/ext/port-props#> .
@prefix pset: <http://lv2plug.in/ns/ext/presets#> .
@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .
@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .
@prefix rsz: <http://lv2plug.in/ns/ext/resize-port#> .
@prefix units: <http://lv2plug.in/ns/extensions/units#> .
@prefix urid: <http://lv2plug.in/ns/ext/urid#> .

)";

constexpr const char* kFlagTexts[] = {"False", "True"};

std::string uri(const char* text) {
    return std::string("<") + text + ">";
}

std::string presetUri(int program) {
    return uri((kPresetUriPrefix + std::to_string(program)).c_str());
}

std::string presetName(int program) {
    return "program " + std::to_string(program);
}

std::string presetUri(const Preset& preset) {
    return uri((std::string(kNamedPresetUriPrefix) + preset.name).c_str());
}

std::string quoted(const char* text) {
    std::string out = "\"";
    for (; *text != '\0'; ++text) {
        if (*text == '"' || *text == '\\') {
            out += '\\';
        }
        out += *text;
    }
    return out + "\"";
}

// A decimal literal that reads back as the same single-precision number.
std::string number(double x) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", x);
    std::string out = text;
    if (out.find_first_of(".e") == std::string::npos) {
        out += ".0";
    }
    return out;
}

std::string integer(double x) {
    return std::to_string(static_cast<long long>(std::lround(x)));
}

std::string valueText(const ControlScale& control, double x) {
    return lv2_ports::isInteger(control) ? integer(x) : number(x);
}

// The control's value for the parameter value v: the shortest decimal that the plug-in turns back
// into v itself, so that a default reads 0.2 s rather than 0.199999988 and still applies the
// program's own value, within the port's bounds. Where no decimal does (a whole note for a
// threshold between two), the nearest one.
std::string controlText(const ControlScale& control, float value) {
    const double x = lv2_ports::controlValue(control, value);
    if (lv2_ports::isInteger(control)) {
        return integer(x);
    }
    // Any sample rate serves: the fraction of it is written as such.
    constexpr double kAnySampleRate = 48000.0;
    const double unit = control.scale == Scale::fractionOfSampleRate ? kAnySampleRate : 1.0;
    for (int digits = 1; digits <= 9; ++digits) {
        char text[32];
        std::snprintf(text, sizeof text, "%.*g", digits, x);
        const double candidate = std::strtod(text, nullptr);
        // A host holds a value to the port's bounds: "2e+05" stands for no resolution.
        const bool inside = candidate >= control.lower && candidate <= control.upper;
        if (inside && lv2_ports::parameterValue(control, static_cast<float>(candidate * unit),
                                                kAnySampleRate) == value) {
            return number(candidate);
        }
    }
    return number(x);
}

struct ScalePoint {
    double value;
    std::string label;
};

std::vector<ScalePoint> scalePointsOf(const ControlScale& control) {
    const ParameterDescriptor& row = descriptorOf(control.parameter);
    std::vector<ScalePoint> points;
    const auto add = [&](double value, std::string label) {
        points.push_back({value, std::move(label)});
    };
    if (!row.choices.empty()) {
        for (size_t i = 0; i < row.choices.size(); ++i) {
            add(control.lower + static_cast<double>(i), row.choices[i]);
        }
    } else if (lv2_ports::isToggle(control)) {
        add(0, kFlagTexts[0]);
        add(1, kFlagTexts[1]);
    } else if (control.parameter == Parameter::lfoWaveform) {
        for (int32_t i = 0; i < TLFO::waveformCount(); ++i) {
            add(i, TLFO::waveformName(i));
        }
    } else if (control.parameter == Parameter::midiChannel) {
        for (int channel = 1; channel <= 16; ++channel) {
            add(channel, "channel " + std::to_string(channel));
        }
    } else if (control.parameter == Parameter::controllerNumber) {
        for (int number = 0; number < 128; ++number) {
            add(number, "[" + std::to_string(number) + "] " + controllerName(number));
        }
    } else if (control.parameter == Parameter::notePolyphony) {
        add(control.lower, "mono");
    }
    return points;
}

bool isEnumeration(const ControlScale& control) {
    return !descriptorOf(control.parameter).choices.empty() ||
           control.parameter == Parameter::lfoWaveform;
}

std::string controlPort(const ControlScale& control) {
    const ParameterDescriptor& row = descriptorOf(control.parameter);
    std::string out = "    [\n        a lv2:InputPort, lv2:ControlPort ;\n";
    out += "        lv2:index " + std::to_string(portOf(control.parameter)) + " ;\n";
    out += "        lv2:symbol \"" + std::string(lv2_ports::symbolOf(control.parameter).data()) +
           "\" ;\n";
    out += "        lv2:name " + quoted(row.name) + " ;\n";
    out += "        lv2:default " + controlText(control, row.programDefault) + " ;\n";
    out += "        lv2:minimum " + valueText(control, control.lower) + " ;\n";
    out += "        lv2:maximum " + valueText(control, control.upper) + " ;\n";
    std::vector<std::string> properties;
    if (lv2_ports::isToggle(control)) {
        properties.push_back("lv2:toggled");
    } else if (lv2_ports::isInteger(control)) {
        properties.push_back("lv2:integer");
    }
    if (isEnumeration(control)) {
        properties.push_back("lv2:enumeration");
    }
    if (control.logarithmic) {
        properties.push_back("pprops:logarithmic");
    }
    if (control.scale == Scale::fractionOfSampleRate) {
        properties.push_back("lv2:sampleRate");
    }
    for (size_t i = 0; i < properties.size(); ++i) {
        out += (i == 0 ? "        lv2:portProperty " : ", ") + properties[i];
    }
    if (!properties.empty()) {
        out += " ;\n";
    }
    if (control.unit != nullptr) {
        out += "        units:unit units:" + std::string(control.unit) + " ;\n";
    }
    const std::vector<ScalePoint> points = scalePointsOf(control);
    for (size_t i = 0; i < points.size(); ++i) {
        out += (i == 0 ? "        lv2:scalePoint " : ",\n            ");
        out += "[ rdfs:label " + quoted(points[i].label.c_str()) + " ; rdf:value " +
               valueText(control, points[i].value) + " ]";
    }
    if (!points.empty()) {
        out += " ;\n";
    }
    // The last statement ends the port, without the " ;" that goes between statements.
    out.resize(out.size() - 3);
    out += "\n    ]";
    return out;
}

} // namespace

std::string manifest(const std::string& binary) {
    std::string out = kPrefixes;
    out += uri(kPluginUri) + "\n    a lv2:Plugin ;\n    lv2:binary <" + binary +
           "> ;\n    rdfs:seeAlso <vorbel.ttl> .\n";
    std::vector<std::string> uris;
    for (int program = 0; program < kPresetCount; ++program) {
        uris.push_back(presetUri(program));
    }
    for (const Preset& preset : presetTable()) {
        uris.push_back(presetUri(preset));
    }
    for (const std::string& preset : uris) {
        out += "\n" + preset + "\n    a pset:Preset ;\n    lv2:appliesTo " + uri(kPluginUri) +
               " ;\n    rdfs:seeAlso <presets.ttl> .\n";
    }
    return out;
}

std::string plugin() {
    std::string out = kPrefixes;
    out += uri(kPluginUri) + R"(
    a lv2:Plugin, lv2:ConverterPlugin ;
    doap:name "vorbel" ;
    rdfs:comment "Follows the level of its audio input and turns it into MIDI messages." ;
    lv2:minorVersion 2 ;
    lv2:microVersion 0 ;
    lv2:requiredFeature urid:map ;
    lv2:optionalFeature lv2:hardRTCapable ;
    lv2:port [
        a lv2:InputPort, lv2:AudioPort ;
        lv2:index )" +
           std::to_string(portOf(Port::audioInput)) +
           R"( ;
        lv2:symbol "input" ;
        lv2:name "input"
    ], [
        a lv2:InputPort, atom:AtomPort ;
        atom:bufferType atom:Sequence ;
        atom:supports midi:MidiEvent ;
        lv2:designation lv2:control ;
        lv2:index )" +
           std::to_string(portOf(Port::midiInput)) +
           R"( ;
        lv2:symbol "midi_in" ;
        lv2:name "MIDI in"
    ], [
        a lv2:OutputPort, atom:AtomPort ;
        atom:bufferType atom:Sequence ;
        atom:supports midi:MidiEvent ;
        rsz:minimumSize )" +
           std::to_string(kMidiOutputMinimumSize) +
           R"( ;
        lv2:index )" +
           std::to_string(portOf(Port::midiOutput)) +
           R"( ;
        lv2:symbol "midi_out" ;
        lv2:name "MIDI out"
    ])";
    for (const ControlScale& control : lv2_ports::kControlScales) {
        out += ",\n" + controlPort(control);
    }
    out += R"(, [
        a lv2:OutputPort, lv2:ControlPort ;
        lv2:index )" +
           std::to_string(portOf(Port::output)) +
           R"( ;
        lv2:symbol "output" ;
        lv2:name "output" ;
        lv2:minimum 0.0 ;
        lv2:maximum 1.0
    ] .
)";
    return out;
}

std::string presets() {
    std::string out = kPrefixes;
    const auto add = [&](const std::string& presetUri, const std::string& label,
                         const std::span<const float> values) {
        out += presetUri + "\n    a pset:Preset ;\n    lv2:appliesTo " + uri(kPluginUri) +
               " ;\n    rdfs:label " + quoted(label.c_str()) + " ;\n    lv2:port ";
        bool first = true;
        for (const ControlScale& control : lv2_ports::kControlScales) {
            const float value = values[static_cast<size_t>(indexOf(control.parameter))];
            out += first ? "[\n" : ", [\n";
            first = false;
            out += "        lv2:symbol \"" +
                   std::string(lv2_ports::symbolOf(control.parameter).data()) +
                   "\" ;\n        pset:value " + number(std::stod(controlText(control, value))) +
                   "\n    ]";
        }
        out += " .\n\n";
    };
    std::array<float, kParameterCount> defaults{};
    for (int32_t index = 0; index < kParameterCount; ++index) {
        defaults[static_cast<size_t>(index)] =
            kParameterTable[static_cast<size_t>(index)].programDefault;
    }
    for (int program = 0; program < kPresetCount; ++program) {
        add(presetUri(program), presetName(program), defaults);
    }
    for (const Preset& preset : presetTable()) {
        add(presetUri(preset), preset.name, lv2_ports::presetHostValues(preset).values);
    }
    return out;
}

} // namespace lv2_turtle
