#include "plugin/uPlugin.h"
#include "vst/effect_factory.h"

APlugin::APlugin(vst::HostCallback host, MidiPlatform& midiPlatform)
    : AudioEffectX(host, kProgramCount, kParameterCount), midiPort_(midiPlatform) {
    converter_.devices = this;
    midiPort_.onInput = MidiInputHandler::bind<&APlugin::enqueueInputMessage>(*this);
    suspend();
    converter_.lfo.reseedRandom();
    hasVu(false);
    setNumInputs(1);
    setNumOutputs(1);
    canMono(true);
    // Hosts refuse or mishandle an effect without replacing processing, so it is declared; the
    // replacing call writes silence after reading its input.
    canProcessReplacing(true);
    isSynth(false);
    setUniqueID(kUniqueId);
    messageEvent_.type = vst::kVstMidiType;
    messageEvent_.byteSize = sizeof(vst::VstMidiEvent);
    messageList_.numEvents = 1;
    messageList_.events[0] = reinterpret_cast<vst::VstEvent*>(&messageEvent_);
    core_.start();
    resume();
}

// The port and the oscillator go with the members, after every channel has been silenced.
APlugin::~APlugin() {
    sendAllNotesOff();
}

void APlugin::resume() {
    wantEvents(1);
    core_.resume();
}

AudioEffect* createEffect(vst::HostCallback host) {
    return new APlugin(host);
}
