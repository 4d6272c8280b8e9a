// What the parameters drive, as the parameter table sees it: the settings of the conversion
// engine, the oscillator and the MIDI devices, and the stored values. The effect implements it
// over its own parts; the table knows none of them.
#pragma once

#include "parameters/parameter.h"

#include <array>
#include <cstddef>
#include <cstdint>

enum class DeviceSide { input, output };

class ParameterTarget {
public:
    // The stored values and the host's sample rate.
    virtual float storedValue(Parameter parameter) const = 0;
    virtual void setStoredValue(Parameter parameter, float value) = 0;
    virtual float sampleRate() const = 0;
    // True while every value is applied again on resume.
    virtual bool resuming() const = 0;
    virtual void sendAllNotesOff() = 0;

    // The engine.
    virtual bool bypass() const = 0;
    virtual void setBypass(bool on) = 0;
    virtual uint8_t midiChannel() const = 0;
    virtual void setMidiChannel(uint8_t channel) = 0;
    virtual uint8_t statusMode() const = 0;
    virtual void setStatusMode(uint8_t mode) = 0;
    virtual float samplesPerMessage() const = 0;
    virtual void setSamplesPerMessage(float samples) = 0;
    virtual float rangeScale() const = 0;
    virtual float rangeOffset() const = 0;
    virtual void setRange(float scale, float offset) = 0;
    virtual void setAttackTime(double seconds, double sampleRate) = 0;
    virtual void setDecayTime(double seconds, double sampleRate) = 0;
    virtual void setControllerNumber(uint8_t number) = 0;
    virtual void setVelocity(uint8_t velocity) = 0;
    virtual uint8_t polyphony() const = 0;
    virtual void setPolyphony(uint8_t polyphony) = 0;
    virtual bool scaleNote(int32_t pitchClass) const = 0;
    virtual void setScaleNote(int32_t pitchClass, bool on) = 0;
    virtual int16_t shift() const = 0;
    virtual void setShift(int16_t semitones) = 0;
    virtual uint8_t noteThreshold() const = 0;
    virtual void setNoteThreshold(uint8_t note) = 0;
    virtual std::array<uint8_t, 3> messageBytes() const = 0;

    // The oscillator.
    virtual float lfoSweep() const = 0;
    virtual void setLfoSweep(float seconds) = 0;
    virtual float lfoAmplitude() const = 0;
    virtual void setLfoAmplitude(float amplitude) = 0;
    virtual float lfoFrequency() const = 0;
    virtual void setLfoFrequency(float hertz) = 0;
    virtual int32_t lfoWaveform() const = 0;
    virtual void setLfoWaveform(int32_t index) = 0;
    virtual const char* lfoWaveformName() const = 0;
    virtual float lfoPhase() const = 0;
    virtual void setLfoPhase(float phase) = 0;

    // The MIDI devices.
    virtual uint32_t deviceCount(DeviceSide side) const = 0;
    virtual uint32_t device(DeviceSide side) const = 0;
    virtual void selectDevice(DeviceSide side, uint32_t index) = 0;
    // Writes the selected device's name, at most size - 1 characters and a zero.
    virtual void deviceName(DeviceSide side, char* text, std::size_t size) const = 0;
    virtual bool deviceEnabled(DeviceSide side) const = 0;
    virtual void setDeviceEnabled(DeviceSide side, bool on) = 0;

protected:
    ~ParameterTarget() = default;
};
