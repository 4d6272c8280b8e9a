// The part of the parameter table's target that every binding has alike: the settings of the
// conversion engine and of its oscillator, forwarded to the two that the binding owns. A binding
// derives from it and adds what is its own: the stored values, the sample rate, resuming,
// all-notes-off and the MIDI devices.
#pragma once

#include "engine/engine.h"
#include "lfo/lfo.h"
#include "parameters/parameter_target.h"

#include <array>
#include <cstdint>

class EngineTarget : public ParameterTarget {
protected:
    // The binding's engine and oscillator, which are its members and so are made after this base:
    // only their addresses are taken here.
    EngineTarget(Engine& engine, TLFO& oscillator) : engine_(engine), oscillator_(oscillator) {}
    EngineTarget(const EngineTarget&) = delete;
    EngineTarget& operator=(const EngineTarget&) = delete;
    ~EngineTarget() = default;

private:
    bool bypass() const final;
    void setBypass(bool on) final;
    uint8_t midiChannel() const final;
    void setMidiChannel(uint8_t channel) final;
    uint8_t statusMode() const final;
    void setStatusMode(uint8_t mode) final;
    float samplesPerMessage() const final;
    void setSamplesPerMessage(float samples) final;
    float rangeScale() const final;
    float rangeOffset() const final;
    void setRange(float scale, float offset) final;
    void setAttackTime(double seconds, double sampleRate) final;
    void setDecayTime(double seconds, double sampleRate) final;
    void setControllerNumber(uint8_t number) final;
    void setVelocity(uint8_t velocity) final;
    uint8_t polyphony() const final;
    void setPolyphony(uint8_t polyphony) final;
    bool scaleNote(int32_t pitchClass) const final;
    void setScaleNote(int32_t pitchClass, bool on) final;
    int16_t shift() const final;
    void setShift(int16_t semitones) final;
    uint8_t noteThreshold() const final;
    void setNoteThreshold(uint8_t note) final;
    std::array<uint8_t, 3> messageBytes() const final;
    float lfoSweep() const final;
    void setLfoSweep(float seconds) final;
    float lfoAmplitude() const final;
    void setLfoAmplitude(float amplitude) final;
    float lfoFrequency() const final;
    void setLfoFrequency(float hertz) final;
    int32_t lfoWaveform() const final;
    void setLfoWaveform(int32_t index) final;
    const char* lfoWaveformName() const final;
    float lfoPhase() const final;
    void setLfoPhase(float phase) final;

    Engine& engine_;
    TLFO& oscillator_;
};
