// The VST 3 bundle of vorbel's converter: its identity, and the device made of its table and
// state.
#include "converter/converter.h"
#include "vst3/vst3_device.h"

namespace {

// The state first, so that it exists before the device that acts on it.
struct ConverterState {
    Converter converter;
};

struct ConverterInstance final : ConverterState, ConverterDevice {
    ConverterInstance() : ConverterDevice(kConverterTable, converter) {}
};

Device* createConverter() {
    return new ConverterInstance;
}

void destroyConverter(Device* device) {
    delete static_cast<ConverterInstance*>(static_cast<ConverterDevice*>(device));
}

constexpr Vst3Device kConverter = {
    {
        {0x7A3C51E2, 0x9B0D4F86, 0xA1E25C37, 0x4D6F0B98},
        "vorbel ^11-17-2003",
        "Pemsik",
        "",
        "",
        VORBEL_VERSION,
        "Fx|Analyzer",
        {'V', 'R', 'B', 'L'},
        0,
    },
    &createConverter,
    &destroyConverter,
};

} // namespace

const Vst3Device& vst3Device() {
    return kConverter;
}
