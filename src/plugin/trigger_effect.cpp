// The VST 2.x plug-in of vorbel's drum trigger: its identity and its device. The trigger drives no
// MIDI device of its own; its notes reach the hardware through the host.
#include "plugin/trigger_effect.h"
#include "plugin/vst2_effect.h"
#include "trigger_device/trigger_device.h"
#include "trigger_device/trigger_identity.h"
#include "vst/effect_factory.h"

namespace {

Device* createTrigger(MidiDevices&) {
    return createTriggerDevice();
}

constexpr Vst2Device kTrigger = {
    {kTriggerName, kTriggerVendor, kTriggerUniqueId, "vTrg", {}},
    &createTrigger,
    &destroyTriggerDevice,
};

} // namespace

AudioEffect* createTriggerEffect(vst::HostCallback host, MidiPlatform& midiPlatform) {
    return new Vst2Effect(host, kTrigger, midiPlatform);
}

AudioEffect* createEffect(vst::HostCallback host) {
    return createTriggerEffect(host, systemMidiPlatform());
}
