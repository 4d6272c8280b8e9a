#include "parameters/copy_text.h"
#include "parameters/decimal_separator.h"
#include "plugin/vst2_effect.h"

#include <span>

namespace {

// Read when the library is loaded, never while a host asks for texts.
const char kUserDecimalSeparator = decimalSeparator();

const char* labelOf(const EffectCore& core, std::span<const char* const> beyondTable,
                    int32_t index) {
    const int32_t count = core.parameterCount();
    // Compared before subtracting, which could overflow for the most negative indices.
    if (index >= count && index - count < static_cast<int32_t>(beyondTable.size())) {
        return beyondTable[static_cast<size_t>(index - count)];
    }
    return core.parameterLabel(index);
}

} // namespace

void Vst2Effect::setParameter(int32_t index, float value) {
    core_.setParameter(index, value);
}

float Vst2Effect::getParameter(int32_t index) {
    return core_.getParameter(index);
}

void Vst2Effect::getParameterName(int32_t index, char* text) {
    copyText(text, core_.parameterName(index), kNameTextLimit);
}

void Vst2Effect::getParameterLabel(int32_t index, char* text) {
    copyText(text, labelOf(core_, kind_.identity.labelsBeyondTable, index), kLabelTextLimit);
}

void Vst2Effect::getParameterDisplay(int32_t index, char* text) {
    parameterDisplay(index, kUserDecimalSeparator, text);
}

void Vst2Effect::parameterDisplay(int32_t index, char separator, char* text) const {
    core_.parameterText(index, separator, text);
}

double Vst2Effect::sampleRate() const {
    return sampleRate_;
}
