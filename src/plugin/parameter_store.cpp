#include "parameters/decimal_separator.h"
#include "plugin/uPlugin.h"

#include <algorithm>

namespace {

// Read when the library is loaded, never while a host asks for texts.
const char kUserDecimalSeparator = decimalSeparator();

} // namespace

void APlugin::setParameter(int32_t index, float value) {
    storeAndApply(index, value, Origin::host);
}

void APlugin::storeAndApply(int32_t index, float value, Origin origin) {
    // NaN fails the comparison and becomes 0 with the negative values. The test is "above 0"
    // because denormals count as 0 in our float environment, and a negative one would pass
    // "at least 0" unchanged.
    if (value > 1.0f) {
        value = 1.0f;
    } else if (!(value > 0.0f)) {
        value = 0.0f;
    }
    if (!isParameterIndex(index)) {
        return;
    }
    const Parameter parameter = parameterAt(index);
    // The output value belongs to the engine's meter; a host may only write it into the program.
    if (parameter != Parameter::output) {
        parameterValues_[index] = value;
    }
    if (initialized_) {
        applyParameter(parameter, origin);
    }
    // The program keeps the value as given, also where application derived another one.
    programs_[currentProgram_].values[index] = value;
}

void APlugin::applyParameter(Parameter parameter, Origin origin) {
    // A new host sample rate reaches the oscillator with the next value applied.
    const float sampleRate = sampleRate_;
    if (lfo_.sampleRate() != sampleRate) {
        lfo_.setSampleRate(sampleRate);
    }
    const ParameterDescriptor& row = descriptorOf(parameter);
    if (row.apply == nullptr || deferDeviceChange(parameter, origin)) {
        return;
    }
    row.apply(row, *this, parameterValues_[indexOf(parameter)]);
    if (parameter == Parameter::statusMode) {
        reapplyAfterStatusMode();
    }
}

// What the kind of message decides over is applied again after a change of it: the controller
// number in controller mode, the velocity in note mode, and always the channel, which the engine
// has forgotten, so that its status bytes are rebuilt for the new mode (and all notes are off
// once more). Each goes through setParameter, which also writes it into the current program.
void APlugin::reapplyAfterStatusMode() {
    const uint8_t mode = engine_.statusMode();
    if (mode == kControllerMode) {
        setParameter(indexOf(Parameter::controllerNumber),
                     parameterValues_[indexOf(Parameter::controllerNumber)]);
    } else if (mode == kNoteMode) {
        setParameter(indexOf(Parameter::noteVelocity),
                     parameterValues_[indexOf(Parameter::noteVelocity)]);
    }
    setParameter(indexOf(Parameter::midiChannel),
                 parameterValues_[indexOf(Parameter::midiChannel)]);
}

float APlugin::getParameter(int32_t index) {
    if (index < 0) {
        return 0.0f;
    }
    // Indices past the table read the output, as the first hosts expect.
    index = std::min(index, indexOf(Parameter::output));
    const ParameterDescriptor& row = kParameterTable[index];
    float answer = row.read(row, *this);
    if (answer > 1.0f) {
        answer = 1.0f;
    } else if (!(answer > 0.0f)) {
        answer = 0.0f;
    }
    // The stored value follows what is in effect, so that a later re-application (resume, a
    // status mode change) applies what the host was shown.
    if (parameterValues_[index] != answer) {
        parameterValues_[index] = answer;
    }
    return answer;
}

void APlugin::getParameterName(int32_t index, char* text) {
    copyText(text, parameterName(index), kNameTextLimit);
}

void APlugin::getParameterLabel(int32_t index, char* text) {
    copyText(text, parameterLabel(index), kLabelTextLimit);
}

void APlugin::getParameterDisplay(int32_t index, char* text) {
    parameterDisplay(index, kUserDecimalSeparator, text);
}

void APlugin::parameterDisplay(int32_t index, char separator, char* text) const {
    if (index < 0) {
        *text = '\0';
        return;
    }
    const ParameterDescriptor& row = kParameterTable[std::min(index, indexOf(Parameter::output))];
    DisplayText out{};
    row.show(row, *this, separator, out);
    copyText(text, out.data(), kNameTextLimit);
}
