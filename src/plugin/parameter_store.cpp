#include "plugin/uPlugin.h"

void APlugin::setParameter(int32_t index, float value) {
    // NaN fails the comparison and becomes 0 with the negative values. The test is "above 0"
    // because denormals count as 0 in our float environment, and a negative one would pass
    // "at least 0" unchanged.
    if (value > 1.0f) {
        value = 1.0f;
    } else if (!(value > 0.0f)) {
        value = 0.0f;
    }
    if (index < 0 || index >= kParameterCount) {
        return;
    }
    // The output value belongs to the emitters; a host may only write it into the program.
    if (index != kOutputParameter) {
        parameterValues_[index] = value;
    }
    if (initialized_) {
        applyParameter(static_cast<uint32_t>(index));
    }
    // The program keeps the value as given, also where application derived another one.
    programs_[currentProgram_].values[index] = value;
}

void APlugin::getParameterName(int32_t index, char* text) {
    copyText(text, parameterName(index), kNameTextLimit);
}

void APlugin::getParameterLabel(int32_t index, char* text) {
    copyText(text, parameterLabel(index), kLabelTextLimit);
}
