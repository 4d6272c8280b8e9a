// What both fuzz targets do besides driving the effect. They stop at the first defect that a
// strict host would see, so that libFuzzer keeps the input that led to it.
#pragma once

#include "fuzz_input.h"
#include "torture/effect_driver.h"
#include "torture/hostile_input.h"

namespace fuzz {

[[noreturn]] void failWith(const char* defect);

inline void failOn(const char* defect) {
    if (defect != nullptr) {
        failWith(defect);
    }
}

// Stops when the host has seen a defect so far.
void expectCleanHost();
// Stops unless every parameter index answers a number in 0..1.
void expectParameterAnswers(const torture::EffectDriver& effect);

// A host event list from the input: MIDI events of any bytes, system-exclusive and foreign ones.
void fillEventList(FuzzInput& input, torture::HostEventList& events);
// A block of samples from the input through either audio entry, with its buffers checked.
void processFromInput(FuzzInput& input, const torture::EffectDriver& effect);
// A text request with an index from the input, its answer checked.
void askForTextFromInput(FuzzInput& input, const torture::EffectDriver& effect);

} // namespace fuzz
