#include "plugin/uPlugin.h"

#include <cstdio>

APluginProgram::APluginProgram() : name("default") {
    for (int32_t i = 0; i < kParameterCount; ++i) {
        values[i] = kParameterTable[i].programDefault;
    }
}

void APlugin::setProgram(int32_t program) {
    if (program < 0 || program >= kProgramCount) {
        return;
    }
    currentProgram_ = program;
    // Applying the status mode writes the live controller number and velocity into the program
    // before their turn comes, so the program's own values are taken before anything is applied.
    const std::array<Relaxed<float>, kParameterCount> selected = programs_[program].values;
    for (int32_t i = 0; i < kParameterCount; ++i) {
        setParameter(i, selected[i]);
    }
}

void APlugin::setProgramName(char* name) {
    copyText(programs_[currentProgram_].name, name, APluginProgram::kNameCapacity - 1);
}

void APlugin::getProgramName(char* name) {
    copyText(name, programs_[currentProgram_].name, APluginProgram::kNameCapacity - 1);
}

bool APlugin::getProgramNameIndexed(int32_t, int32_t index, char* text) {
    if (index < 0 || index >= kProgramCount) {
        return false;
    }
    copyText(text, programs_[index].name, APluginProgram::kNameCapacity - 1);
    return true;
}

void APlugin::nameProgramsByIndex() {
    for (int32_t i = 0; i < kProgramCount; ++i) {
        std::snprintf(programs_[i].name, APluginProgram::kNameCapacity, "program %d", i);
    }
}
