// The VST 3 bundle of vorbel's converter: its identity, over the converter's device.
#include "converter/converter.h"
#include "vst3/vst3_device.h"

namespace {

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
    &createConverterDevice,
    &destroyConverterDevice,
};

} // namespace

const Vst3Device& vst3Device() {
    return kConverter;
}
