// The VST 2.x plug-in of vorbel's converter: its identity, over the converter's device that drives
// the binding's MIDI port.
#include "plugin/uPlugin.h"
#include "vst/effect_factory.h"

#include <array>

namespace {

constexpr std::array<const char*, 5> kLabelsBeyondTable = {
    " ms ", " ms ", " hz ", " hz ", " bass .. treble ",
};

constexpr Vst2Device kConverter = {
    {"vorbel ^11-17-2003", "Pemsik", kUniqueId, "vRbl", kLabelsBeyondTable},
    &createConverterDevice,
    &destroyConverterDevice,
};

} // namespace

APlugin::APlugin(vst::HostCallback host, MidiPlatform& midiPlatform)
    : Vst2Effect(host, kConverter, midiPlatform) {}

AudioEffect* createEffect(vst::HostCallback host) {
    return new APlugin(host);
}
