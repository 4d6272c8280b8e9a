/*
 * Answers the host's program requests from the effect core, which holds the current program and
 * the names.
 */
#include "parameters/copy_text.h"
#include "plugin/uPlugin.h"

void APlugin::setProgram(int32_t program) {
    core_.setProgram(program);
}

int32_t APlugin::getProgram() {
    return core_.currentProgram();
}

void APlugin::setProgramName(char* name) {
    core_.setProgramName(name);
}

void APlugin::getProgramName(char* name) {
    copyText(name, core_.program(core_.currentProgram()).name,
             EffectCore::kProgramNameCapacity - 1);
}

bool APlugin::getProgramNameIndexed(int32_t, int32_t index, char* text) {
    // The host's index is checked before it reaches the core; outside 0 to kProgramCount - 1, text
    // stays unwritten.
    if (index < 0 || index >= kProgramCount) {
        return false;
    }
    copyText(text, core_.program(index).name, EffectCore::kProgramNameCapacity - 1);
    return true;
}
