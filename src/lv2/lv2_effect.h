// vorbel's converter as an LV2 plug-in: the binding over the converter, and what the converter's
// own tests look into. An LV2 host routes MIDI itself: the converter has no devices.
#pragma once

#include "converter/converter.h"
#include "lv2/device_effect.h"
#include "lv2/port_layout.h"

class Lv2Effect final : public Lv2DeviceEffect {
public:
    Lv2Effect(double sampleRate, const LV2_URID_Map& map);

    float parameterValue(Parameter parameter) const { return storedValue(indexOf(parameter)); }
    const Engine& engine() const { return converter().engine; }
    const TLFO& oscillator() const { return converter().lfo; }

private:
    const Converter& converter() const {
        return static_cast<const ConverterDevice&>(device()).state();
    }
};
