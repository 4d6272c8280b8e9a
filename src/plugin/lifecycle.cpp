#include "plugin/uPlugin.h"

APlugin::APlugin(vst::HostCallback host) : AudioEffectX(host, kProgramCount, kParameterCount) {
    initialized_ = false;
    suspend();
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
    currentProgram_ = 0;
    setProgram(0);
    resume();
}

APlugin::~APlugin() = default;

void APlugin::resume() {
    wantEvents(1);
    for (int32_t i = 0; i < kParameterCount; ++i) {
        setParameter(i, parameterValues_[i]);
    }
}
