// The parameter table's view of the LV2 instance beyond the engine and the oscillator: the stored
// values, and no devices.
#include "lv2/lv2_effect.h"

float Lv2Effect::storedValue(Parameter parameter) const {
    return values_[indexOf(parameter)];
}
void Lv2Effect::setStoredValue(Parameter parameter, float value) {
    values_[indexOf(parameter)] = value;
}
float Lv2Effect::sampleRate() const {
    return static_cast<float>(sampleRate_);
}
bool Lv2Effect::resuming() const {
    return resuming_;
}
void Lv2Effect::deviceName(DeviceSide, char* text, std::size_t size) const {
    if (size > 0) {
        *text = '\0';
    }
}
