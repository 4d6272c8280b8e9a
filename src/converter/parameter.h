// The 35 parameters of the converter by name, in the order of their indices in the host's
// parameter interface.
#pragma once

#include <cstdint>

enum class Parameter : int32_t {
    bypass,
    midiChannel,
    statusMode,
    resolution,
    rangeMax,
    rangeMin,
    envelopeAttack,
    envelopeDecay,
    controllerNumber,
    notePolyphony,
    noteVelocity,
    // The note scale mask, pitch classes 0 (C) to 11 (B).
    noteC,
    noteCSharp,
    noteD,
    noteDSharp,
    noteE,
    noteF,
    noteFSharp,
    noteG,
    noteGSharp,
    noteA,
    noteASharp,
    noteB,
    shift,
    noteThreshold,
    lfoSweep,
    lfoAmplitude,
    lfoFrequency,
    lfoWaveform,
    lfoPhase,
    inputDevice,
    inputEnabled,
    outputDevice,
    outputEnabled,
    // The last emitted value: shown to the host, never applied.
    output,
};

inline constexpr int32_t kParameterCount = 35;

constexpr int32_t indexOf(Parameter parameter) noexcept {
    return static_cast<int32_t>(parameter);
}

// The parameter of an index in 0 to kParameterCount - 1.
constexpr Parameter parameterAt(int32_t index) noexcept {
    return static_cast<Parameter>(index);
}

constexpr bool isParameterIndex(int32_t index) noexcept {
    return index >= 0 && index < kParameterCount;
}

// The scale mask parameter of pitch class 0 to 11.
constexpr Parameter scaleNoteOf(int32_t pitchClass) noexcept {
    return parameterAt(indexOf(Parameter::noteC) + pitchClass);
}

// The pitch class of a scale mask parameter.
constexpr int32_t pitchClassOf(Parameter parameter) noexcept {
    return indexOf(parameter) - indexOf(Parameter::noteC);
}

constexpr bool isScaleNote(Parameter parameter) noexcept {
    return parameter >= Parameter::noteC && parameter <= Parameter::noteB;
}

// The four parameters of the MIDI devices.
constexpr bool isDeviceParameter(Parameter parameter) noexcept {
    return parameter >= Parameter::inputDevice && parameter <= Parameter::outputEnabled;
}
