// The VST 2.x plug-in of vorbel's drum trigger: its identity and its device. The trigger drives no
// MIDI device of its own; its notes reach the hardware through the host, so its port is given a
// machine without devices rather than the system's MIDI services.
#include "plugin/trigger_effect.h"
#include "midi_port/absent_midi_platform.h"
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
    return createTriggerEffect(host, absentMidiPlatform());
}
