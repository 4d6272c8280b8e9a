/*
 * Builds a bundle's Turtle text as strings: the manifest, the plug-in's description and the preset
 * values. The port numbers come from the port layout and the control rows from the converter's
 * table, so one walk over the rows serves both the ports and the presets. The manifest announces
 * the presets by URI and the preset text defines them under the same URIs, which is why both take
 * them from the same helpers. Nothing is kept between calls; each function returns a complete
 * document that starts with the shared prefixes.
 */
#include "lv2/turtle.h"

#include "converter/converter.h"
#include "converter/preset_table.h"
#include "lv2/plugin_uri.h"
#include "lv2/port_layout.h"
#include "parameters/parameter_mapping.h"
#include "parameters/units.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <span>
#include <vector>

namespace lv2_turtle {

namespace {

using lv2_ports::Port;
using lv2_ports::portOf;

// The description's values of a fraction of the sample rate are written as such, with
// lv2:sampleRate: in units of a sample rate of 1.
constexpr double kUnitSampleRate = 1.0;

// Room for a block of 1024 samples with a note-off and a note-on on every one, after two rounds of
// all-notes-off.
constexpr int kMidiOutputMinimumSize = 65536;

// A prefixed term used anywhere below needs its prefix declared here, or the text no longer parses
// as Turtle.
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

std::string uri(const char* text) {
    return std::string("<") + text + ">";
}

// The number is part of the URI, so program 3 ends in "program-3"; the manifest and the preset
// text must both get it from here to refer to the same preset.
std::string presetUri(int program) {
    return uri((kPresetUriPrefix + std::to_string(program)).c_str());
}

std::string presetName(int program) {
    return "program " + std::to_string(program);
}

// The name goes into the URI unescaped, so it may hold only characters that a URI allows, and no
// spaces.
std::string presetUri(const Preset& preset) {
    return uri((std::string(kNamedPresetUriPrefix) + preset.name).c_str());
}

// Escapes the quote and the backslash, which would otherwise end or alter the literal: a"b becomes
// "a\"b". Line breaks pass through unchanged, and a Turtle literal in single quote marks cannot
// hold them, so the text must be one line.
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
    // Nine significant digits are enough to tell any two single-precision numbers apart.
    std::snprintf(text, sizeof text, "%.9g", x);
    std::string out = text;
    // A bare "1" would be a Turtle integer, so it becomes "1.0"; "0.5" and "1e-05" already have a
    // point or an exponent and stay as they are.
    if (out.find_first_of(".e") == std::string::npos) {
        out += ".0";
    }
    return out;
}

// Rounds to the nearest whole number instead of cutting off, so 2.9999 gives 3 and not 2.
std::string integer(double x) {
    return std::to_string(static_cast<long long>(std::lround(x)));
}

std::string valueText(const ParameterDescription& row, double x) {
    return isWholeNumber(row) ? integer(x) : number(x);
}

// The control's value for the parameter value v: the shortest decimal that the plug-in turns back
// into v itself, so that a default reads 0.2 s rather than 0.199999988 and still applies the
// program's own value.
std::string controlText(const ParameterDescription& row, float value) {
    return valueText(row, shortestPlain(row, value, kUnitSampleRate));
}

struct ScalePoint {
    double value;
    std::string label;
};

// The texts of a choice or a toggle, the channels, and the named values.
std::vector<ScalePoint> scalePointsOf(const ParameterDescription& row) {
    std::vector<ScalePoint> points;
    // Choices count up from the row's lower bound: with a lower bound of 1, the third choice gets
    // the value 3.
    for (size_t i = 0; i < row.choices.size(); ++i) {
        points.push_back({row.lower + static_cast<double>(i), row.choices[i]});
    }
    const auto lower = static_cast<int32_t>(row.lower);
    const auto upper = static_cast<int32_t>(row.upper);
    // The range includes the upper bound. The test for whole numbers stands in the loop's
    // condition, so a continuous row gets no points here, and a value without a name is passed
    // over.
    for (int32_t value = lower; isWholeNumber(row) && value <= upper; ++value) {
        DisplayText name{};
        if (row.unit == Unit::channel) {
            points.push_back({static_cast<double>(value), "channel " + std::to_string(value)});
        } else if (namedValueText(row, value, name)) {
            points.push_back({static_cast<double>(value), name.data()});
        }
    }
    return points;
}

// Writes one port as a blank node. Each statement brings its own " ;" and line break, so optional
// ones can be left out freely; the last separator, three characters long, is cut off at the end. A
// statement added here must end the same way.
std::string controlPort(const ParameterDescription& row) {
    const auto parameter = parameterAt(row.index);
    std::string out = "    [\n        a lv2:InputPort, lv2:ControlPort ;\n";
    out += "        lv2:index " + std::to_string(portOf(parameter)) + " ;\n";
    out += "        lv2:symbol \"" + std::string(row.symbol) + "\" ;\n";
    out += "        lv2:name " + quoted(row.name) + " ;\n";
    out += "        lv2:default " + controlText(row, row.hostDefault) + " ;\n";
    out += "        lv2:minimum " + valueText(row, row.lower) + " ;\n";
    out += "        lv2:maximum " + valueText(row, row.upper) + " ;\n";
    std::vector<std::string> properties;
    // A toggle is marked as toggled only, even where its row counts as whole numbers; the
    // properties tested further down are added to whichever of the two was chosen.
    if (row.mapping == Mapping::toggle) {
        properties.push_back("lv2:toggled");
    } else if (isWholeNumber(row)) {
        properties.push_back("lv2:integer");
    }
    if (row.mapping == Mapping::choice) {
        properties.push_back("lv2:enumeration");
    }
    if (row.mapping == Mapping::messageRate) {
        properties.push_back("pprops:logarithmic");
    }
    // Tells the host to multiply the bounds by its sample rate: a maximum of 0.5 then means 24000
    // at 48000 Hz. This fits the unit sample rate that the default is computed with.
    if (row.mapping == Mapping::fractionOfSampleRate) {
        properties.push_back("lv2:sampleRate");
    }
    // The first property opens the statement and the others follow after commas, so a toggled
    // choice would read "lv2:portProperty lv2:toggled, lv2:enumeration". Without properties
    // neither the statement nor its end is written.
    for (size_t i = 0; i < properties.size(); ++i) {
        out += (i == 0 ? "        lv2:portProperty " : ", ") + properties[i];
    }
    if (!properties.empty()) {
        out += " ;\n";
    }
    // A unit without an LV2 name gives a null pointer, and the port then has no unit statement.
    if (const char* unit = describe(row.unit).lv2) {
        out += "        units:unit units:" + std::string(unit) + " ;\n";
    }
    const std::vector<ScalePoint> points = scalePointsOf(row);
    for (size_t i = 0; i < points.size(); ++i) {
        out += (i == 0 ? "        lv2:scalePoint " : ",\n            ");
        out += "[ rdfs:label " + quoted(points[i].label.c_str()) + " ; rdf:value " +
               valueText(row, points[i].value) + " ]";
    }
    if (!points.empty()) {
        out += " ;\n";
    }
    // The last statement ends the port, without the " ;" that goes between statements.
    out.resize(out.size() - 3);
    out += "\n    ]";
    return out;
}

// The rows that have a control port.
template <typename Visit> void forEachControl(Visit&& visit) {
    // Walks the table by position, while the callers use the row's own index for port numbers and
    // values; the two agree only as long as the table stands in parameter order.
    for (int32_t i = 0; i < lv2_ports::kControlCount; ++i) {
        visit(kConverterTable[static_cast<size_t>(i)].description);
    }
}

} // namespace

// The binary and the two Turtle files are relative references, which a host resolves against the
// bundle's directory. The binary's name goes in unescaped.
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

// The fixed text leaves the port list open after the MIDI output, each control adds itself behind
// a comma, and the output value's port closes the list and the whole description with the final
// full stop.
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
    forEachControl([&](const ParameterDescription& row) { out += ",\n" + controlPort(row); });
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

// Writes the definitions of the presets that the manifest lists, the numbered programs before the
// named ones.
std::string presets() {
    std::string out = kPrefixes;
    const auto add = [&](const std::string& presetUri, const std::string& label,
                         const PresetHostValues& values) {
        out += presetUri + "\n    a pset:Preset ;\n    lv2:appliesTo " + uri(kPluginUri) +
               " ;\n    rdfs:label " + quoted(label.c_str()) + " ;\n    lv2:port ";
        // Keeps the comma out before the first control; the later ones continue the same lv2:port
        // list.
        bool first = true;
        forEachControl([&](const ParameterDescription& row) {
            out += first ? "[\n" : ", [\n";
            first = false;
            const float value = values[static_cast<size_t>(row.index)];
            // The value is written as a decimal even for whole-number rows, so a 5 reads "5.0"
            // here but "5" in the port's own description.
            out += "        lv2:symbol \"" + std::string(row.symbol) + "\" ;\n        pset:value " +
                   number(shortestPlain(row, value, kUnitSampleRate)) + "\n    ]";
        });
        out += " .\n\n";
    };
    // All numbered programs share these values, the host defaults of the controls, and differ only
    // in URI and label.
    PresetHostValues defaults{};
    forEachControl([&](const ParameterDescription& row) {
        defaults[static_cast<size_t>(row.index)] = row.hostDefault;
    });
    for (int program = 0; program < kPresetCount; ++program) {
        add(presetUri(program), presetName(program), defaults);
    }
    for (const Preset& preset : presetTable()) {
        add(presetUri(preset), preset.name, presetHostValues(preset).values);
    }
    return out;
}

} // namespace lv2_turtle
