#include "converter/converter.h"

namespace {

// The state first, so that it exists before the device that acts on it.
struct ConverterState {
    Converter converter;
};

struct ConverterInstance final : ConverterState, ConverterDevice {
    explicit ConverterInstance(MidiDevices* devices) : ConverterDevice(kConverterTable, converter) {
        converter.devices = devices;
        converter.lfo.reseedRandom();
    }
};

} // namespace

Device* createConverterDevice() {
    return new ConverterInstance(nullptr);
}

Device* createConverterDevice(MidiDevices& devices) {
    return new ConverterInstance(&devices);
}

void destroyConverterDevice(Device* device) {
    delete static_cast<ConverterInstance*>(static_cast<ConverterDevice*>(device));
}
