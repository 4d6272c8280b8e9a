#include "plugin/vst2_effect.h"

Vst2Effect::Vst2Effect(vst::HostCallback host, const Vst2Device& device, MidiPlatform& midiPlatform)
    : Vst2DeviceInstance(device, *this), AudioEffectX(host, kProgramCount, device_.table().size()),
      midiPort_(midiPlatform), core_(device_, *this, device_.table().size()) {
    midiPort_.onInput = MidiInputHandler::bind<&Vst2Effect::enqueueInputMessage>(*this);
    suspend();
    hasVu(false);
    setNumInputs(1);
    setNumOutputs(1);
    canMono(true);
    // Hosts refuse or mishandle an effect without replacing processing, so it is declared; the
    // replacing call writes silence after reading its input.
    canProcessReplacing(true);
    isSynth(false);
    setUniqueID(kind_.identity.uniqueId);
    messageEvent_.type = vst::kVstMidiType;
    messageEvent_.byteSize = sizeof(vst::VstMidiEvent);
    messageList_.numEvents = 1;
    messageList_.events[0] = reinterpret_cast<vst::VstEvent*>(&messageEvent_);
    core_.start();
    resume();
}

// The port and the device go with the members and bases, after every channel has been silenced.
Vst2Effect::~Vst2Effect() {
    sendAllNotesOff();
}

void Vst2Effect::resume() {
    wantEvents(1);
    core_.resume();
}
