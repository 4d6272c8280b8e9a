// Parameters that show texts the way the plug-in's do, without a plug-in: a choice, channel
// numbers, a signed number, a percentage, a switch, numbered controller names, milliseconds,
// a rate in hertz that climbs steeply at both ends, seconds, and a percentage with a decimal
// comma.
#pragma once

#include "render/parameter_access.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace vorbel::render::test {

class FakeParameters : public ParameterAccess {
public:
    int parameterCount() const override { return static_cast<int>(parameters_.size()); }
    std::string parameterName(int index) const override {
        return parameters_.at(static_cast<size_t>(index)).name;
    }
    std::string parameterDisplay(int index) const override {
        const Parameter& parameter = parameters_.at(static_cast<size_t>(index));
        return parameter.show(parameter.value);
    }
    std::string parameterLabel(int index) const override {
        return parameters_.at(static_cast<size_t>(index)).label;
    }
    float parameterValue(int index) const override {
        return parameters_.at(static_cast<size_t>(index)).value;
    }
    void setParameterValue(int index, float value) override {
        parameters_.at(static_cast<size_t>(index)).value = value;
    }

private:
    struct Parameter {
        std::string name;
        std::string label;
        std::string (*show)(float value);
        float value = 0.0f;
    };

    // Nearest integer, halves to the even neighbour.
    static int rounded(double x) { return static_cast<int>(std::nearbyint(x)); }

    // More decimals for smaller numbers, "0" for the smallest.
    static std::string number(double x) {
        const double size = std::fabs(x);
        const int decimals = size > 0.01 ? 2 : size > 0.0001 ? 4 : size > 0.000001 ? 6 : -1;
        if (decimals < 0) {
            return "0";
        }
        char text[32];
        std::snprintf(text, sizeof text, "%.*f", decimals, x);
        return text;
    }

    std::vector<Parameter> parameters_ = {
        {"status msg", "",
         [](float v) {
             const char* const texts[] = {"cc message", "program change", "channel aftertouch",
                                          "pitch wheel", "note"};
             return std::string(texts[rounded(v * 4.0)]);
         }},
        {"midi channel", " # ", [](float v) { return std::to_string(rounded(v * 15.0) + 1); }},
        {"shift", "", [](float v) { return std::to_string(rounded((v - 0.5) * 48.0)); }},
        {"range min", " % ",
         [](float v) {
             char text[32];
             std::snprintf(text, sizeof text, "%.2f", static_cast<double>(v) * 100.0);
             return std::string(text);
         }},
        {"bypass", "", [](float v) { return std::string(v > 0.5f ? "True" : "False"); }},
        {"cc msg", " # ",
         [](float v) {
             const int number = rounded(v * 127.0);
             const char* name = number == 7 ? "Channel Volume" : number == 10 ? "Pan" : "Undefined";
             return "[" + std::to_string(number) + "] " + name;
         }},
        {"envelope decay", " ms ", [](float v) { return number(static_cast<double>(v) * 1000.0); }},
        // Messages per second at 44100 Hz when a message comes every (1 - v^(1/128)) x 128 s.
        {"resolution", " hz ",
         [](float v) {
             const double seconds = (1.0 - std::pow(static_cast<double>(v), 1.0 / 128)) * 128.0;
             return number(seconds > 1.0 / 44100 ? 1.0 / seconds : 44100.0);
         }},
        {"lfo sweep", " sec ", [](float v) { return number(static_cast<double>(v) * 10.0); }},
        // As the plug-in shows numbers where the regional settings ask for a decimal comma.
        {"lfo amp", " % ",
         [](float v) {
             std::string text = number(static_cast<double>(v) * 100.0);
             std::replace(text.begin(), text.end(), '.', ',');
             return text;
         }},
    };
};

} // namespace vorbel::render::test
