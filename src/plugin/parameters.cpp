#include "parameters/copy_text.h"
#include "parameters/decimal_separator.h"
#include "plugin/uPlugin.h"

#include <array>

namespace {

// Read when the library is loaded, never while a host asks for texts.
const char kUserDecimalSeparator = decimalSeparator();

// Hosts of the first plug-in generation ask for labels past the parameter count.
constexpr std::array<const char*, 5> kLabelsBeyondTable = {
    " ms ", " ms ", " hz ", " hz ", " bass .. treble ",
};

const char* labelOf(const EffectCore& core, int32_t index) {
    const int32_t count = core.parameterCount();
    // Compared before subtracting, which could overflow for the most negative indices.
    if (index >= count && index - count < static_cast<int32_t>(kLabelsBeyondTable.size())) {
        return kLabelsBeyondTable[static_cast<size_t>(index - count)];
    }
    return core.parameterLabel(index);
}

} // namespace

void APlugin::setParameter(int32_t index, float value) {
    core_.setParameter(index, value);
}

float APlugin::getParameter(int32_t index) {
    return core_.getParameter(index);
}

void APlugin::getParameterName(int32_t index, char* text) {
    copyText(text, core_.parameterName(index), kNameTextLimit);
}

void APlugin::getParameterLabel(int32_t index, char* text) {
    copyText(text, labelOf(core_, index), kLabelTextLimit);
}

void APlugin::getParameterDisplay(int32_t index, char* text) {
    parameterDisplay(index, kUserDecimalSeparator, text);
}

void APlugin::parameterDisplay(int32_t index, char separator, char* text) const {
    core_.parameterText(index, separator, text);
}

double APlugin::sampleRate() const {
    return sampleRate_;
}
