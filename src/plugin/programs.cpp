#include "parameters/copy_text.h"
#include "plugin/vst2_effect.h"

void Vst2Effect::setProgram(int32_t program) {
    core_.setProgram(program);
}

int32_t Vst2Effect::getProgram() {
    return core_.currentProgram();
}

void Vst2Effect::setProgramName(char* name) {
    core_.setProgramName(name);
}

void Vst2Effect::getProgramName(char* name) {
    copyText(name, core_.program(core_.currentProgram()).name,
             EffectCore::kProgramNameCapacity - 1);
}

bool Vst2Effect::getProgramNameIndexed(int32_t, int32_t index, char* text) {
    if (index < 0 || index >= kProgramCount) {
        return false;
    }
    copyText(text, core_.program(index).name, EffectCore::kProgramNameCapacity - 1);
    return true;
}
