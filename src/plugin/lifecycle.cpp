#include "plugin/uPlugin.h"
#include "vst/effect_factory.h"

APlugin::APlugin(vst::HostCallback host, MidiPlatform& midiPlatform)
    : AudioEffectX(host, kProgramCount, kParameterCount), EngineTarget(engine_, lfo_),
      midiPort_(midiPlatform) {
    initialized_ = false;
    midiPort_.onInput = MidiInputHandler::bind<&APlugin::enqueueInputMessage>(*this);
    suspend();
    lfo_.reseedRandom();
    hasVu(false);
    setNumInputs(1);
    setNumOutputs(1);
    canMono(true);
    // Hosts refuse or mishandle an effect without replacing processing, so it is declared; the
    // replacing call writes silence after reading its input.
    canProcessReplacing(true);
    isSynth(false);
    setUniqueID(kUniqueId);
    nameProgramsByIndex();
    initialized_ = true;
    setupEventRecords();
    currentProgram_ = 0;
    setProgram(0);
    resume();
}

// The port and the oscillator go with the members, after every channel has been silenced.
APlugin::~APlugin() {
    sendAllNotesOff();
}

void APlugin::resume() {
    wantEvents(1);
    resuming_ = true;
    for (int32_t i = 0; i < kParameterCount; ++i) {
        setParameter(i, parameterValues_[i]);
    }
    resuming_ = false;
}

AudioEffect* createEffect(vst::HostCallback host) {
    return new APlugin(host);
}
