// Parameters that show texts the way the plug-in's do, without a plug-in: a choice, channel
// numbers, a signed number, a percentage, a switch and numbered controller names.
#pragma once

#include "render/parameter_access.h"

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
    };
};

} // namespace vorbel::render::test
