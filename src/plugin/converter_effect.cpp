// The VST 2.x plug-in of vorbel's converter: its identity, and the device made of its table and
// state, which drives the binding's MIDI port and starts its oscillator at a random phase.
#include "plugin/uPlugin.h"
#include "vst/effect_factory.h"

#include <array>

namespace {

// The state first, so that it exists before the device that acts on it.
struct ConverterState {
    Converter converter;
};

struct ConverterInstance final : ConverterState, ConverterDevice {
    explicit ConverterInstance(MidiDevices& devices) : ConverterDevice(kConverterTable, converter) {
        converter.devices = &devices;
        converter.lfo.reseedRandom();
    }
};

Device* createConverter(MidiDevices& devices) {
    return new ConverterInstance(devices);
}

void destroyConverter(Device* device) {
    delete static_cast<ConverterInstance*>(static_cast<ConverterDevice*>(device));
}

constexpr std::array<const char*, 5> kLabelsBeyondTable = {
    " ms ", " ms ", " hz ", " hz ", " bass .. treble ",
};

constexpr Vst2Device kConverter = {
    {"vorbel ^11-17-2003", "Pemsik", kUniqueId, "vRbl", kLabelsBeyondTable},
    &createConverter,
    &destroyConverter,
};

} // namespace

APlugin::APlugin(vst::HostCallback host, MidiPlatform& midiPlatform)
    : Vst2Effect(host, kConverter, midiPlatform) {}

AudioEffect* createEffect(vst::HostCallback host) {
    return new APlugin(host);
}
