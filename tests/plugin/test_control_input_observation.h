// What the effect shows of everything MIDI control can change, read without disturbing it, and
// a state in which the oscillator's restarts and resets show in the emitted value.
#pragma once

#include "converter/parameter.h"
#include "plugin/test_control_input_fixture.h"

#include <array>
#include <cstdlib>

namespace control_input_test {

inline constexpr int kPitchClasses = 12;
inline constexpr float kWatchPhase = 0.3f;
inline constexpr float kSquareWaveform = 7.0f / 8.0f;

// What the effect shows of everything MIDI control can change.
struct Observation {
    std::array<float, indexOf(Parameter::output)> stored{}; // parameters 0 to 33 as stored
    std::array<float, kParameterCount> program{};           // the current program's values
    std::array<float, kPitchClasses> mask{}; // from the value texts of parameters 11 to 22
    double phase = 0.0;                      // from the value text of parameter 29
    double frequency = 0.0;                  // from the value text of parameter 27
    float emitted = 0.0f;                    // emitted for the next sample
};

// The emitted value is the oscillator's output alone: a square wave of amplitude 1 that stands
// still at a phase where it is high, faded in to its full level, and a message for every sample.
// The first sample after a restart or a reset is close to 0; otherwise it is 1.
inline void watchTheOscillator(EffectOnFakePorts& effect) {
    effect.set(indexOf(Parameter::resolution), 1.0f);
    effect.set(indexOf(Parameter::lfoSweep), 0.005f);
    effect.set(indexOf(Parameter::lfoAmplitude), 1.0f);
    effect.set(indexOf(Parameter::lfoFrequency), 0.0f);
    effect.set(indexOf(Parameter::lfoWaveform), kSquareWaveform);
    effect.set(indexOf(Parameter::lfoPhase), kWatchPhase);
    effect.processSilence(8192);
}

inline double displayedNumber(EffectOnFakePorts& effect, int32_t index) {
    return std::strtod(effect.display(index).c_str(), nullptr);
}

// Processes one sample, which drains the input, then reads. The oscillator and the mask are read
// through their value texts, since a read-back writes what it answers into the stored value.
inline Observation observe(EffectOnFakePorts& effect) {
    effect.processSilence(1);
    Observation seen;
    for (int32_t i = 0; i < indexOf(Parameter::output); ++i) {
        seen.stored[i] = effect.plugin().parameterValue(i);
    }
    const APluginProgram& current = effect.plugin().program(effect.plugin().getProgram());
    for (int32_t i = 0; i < kParameterCount; ++i) {
        seen.program[i] = current.values[i];
    }
    for (int32_t pitchClass = 0; pitchClass < kPitchClasses; ++pitchClass) {
        seen.mask[pitchClass] =
            effect.display(indexOf(scaleNoteOf(pitchClass))) == "True" ? 1.0f : 0.0f;
    }
    seen.phase = displayedNumber(effect, indexOf(Parameter::lfoPhase)) / 100;
    seen.frequency = displayedNumber(effect, indexOf(Parameter::lfoFrequency));
    seen.emitted = effect.get(indexOf(Parameter::output));
    return seen;
}

} // namespace control_input_test
