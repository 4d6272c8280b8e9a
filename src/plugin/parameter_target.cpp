// The parameter table's view of the effect: the engine, the oscillator and the port.
#include "plugin/uPlugin.h"

namespace {

// The rows of the waveform parameter step through the oscillator's waveforms.
static_assert(TLFO::waveformCount() - 1 == 8);

} // namespace

float APlugin::storedValue(Parameter parameter) const {
    return parameterValues_[indexOf(parameter)];
}

void APlugin::setStoredValue(Parameter parameter, float value) {
    parameterValues_[indexOf(parameter)] = value;
}

float APlugin::sampleRate() const {
    return sampleRate_;
}

bool APlugin::resuming() const {
    return resuming_;
}

bool APlugin::bypass() const {
    return engine_.bypass();
}

void APlugin::setBypass(bool on) {
    engine_.setBypass(on);
}

uint8_t APlugin::midiChannel() const {
    return engine_.channel();
}

void APlugin::setMidiChannel(uint8_t channel) {
    engine_.setChannel(channel);
}

uint8_t APlugin::statusMode() const {
    return engine_.statusMode();
}

void APlugin::setStatusMode(uint8_t mode) {
    engine_.setStatusMode(mode);
}

float APlugin::samplesPerMessage() const {
    return engine_.samplesPerMessage();
}

void APlugin::setSamplesPerMessage(float samples) {
    engine_.setSamplesPerMessage(samples);
}

float APlugin::rangeScale() const {
    return engine_.rangeScale();
}

float APlugin::rangeOffset() const {
    return engine_.rangeOffset();
}

void APlugin::setRange(float scale, float offset) {
    engine_.setRange(scale, offset);
}

void APlugin::setAttackTime(double seconds, double sampleRate) {
    engine_.setAttackTime(seconds, sampleRate);
}

void APlugin::setDecayTime(double seconds, double sampleRate) {
    engine_.setDecayTime(seconds, sampleRate);
}

void APlugin::setControllerNumber(uint8_t number) {
    engine_.setControllerNumber(number);
}

void APlugin::setVelocity(uint8_t velocity) {
    engine_.setVelocity(velocity);
}

uint8_t APlugin::polyphony() const {
    return engine_.polyphony();
}

void APlugin::setPolyphony(uint8_t polyphony) {
    engine_.setPolyphony(polyphony);
}

bool APlugin::scaleNote(int32_t pitchClass) const {
    return engine_.scaleNote(pitchClass);
}

void APlugin::setScaleNote(int32_t pitchClass, bool on) {
    engine_.setScaleNote(pitchClass, on);
}

int16_t APlugin::shift() const {
    return engine_.shift();
}

void APlugin::setShift(int16_t semitones) {
    engine_.setShift(semitones);
}

uint8_t APlugin::noteThreshold() const {
    return engine_.noteThreshold();
}

void APlugin::setNoteThreshold(uint8_t note) {
    engine_.setNoteThreshold(note);
}

std::array<uint8_t, 3> APlugin::messageBytes() const {
    return engine_.messageBytes();
}

float APlugin::lfoSweep() const {
    return lfo_.sweepTime();
}

void APlugin::setLfoSweep(float seconds) {
    lfo_.setSweep(seconds);
}

float APlugin::lfoAmplitude() const {
    return lfo_.amplitude();
}

void APlugin::setLfoAmplitude(float amplitude) {
    lfo_.setAmplitude(amplitude);
}

float APlugin::lfoFrequency() const {
    return lfo_.frequency();
}

void APlugin::setLfoFrequency(float hertz) {
    lfo_.setFrequency(hertz);
}

int32_t APlugin::lfoWaveform() const {
    return lfo_.waveformIndex();
}

void APlugin::setLfoWaveform(int32_t index) {
    lfo_.setWaveform(index);
}

const char* APlugin::lfoWaveformName() const {
    return lfo_.waveformName();
}

float APlugin::lfoPhase() const {
    return lfo_.getPhase();
}

void APlugin::setLfoPhase(float phase) {
    lfo_.setPhase(phase);
}

uint32_t APlugin::deviceCount(DeviceSide side) const {
    return side == DeviceSide::input ? midiPort_.inputDeviceCount() : midiPort_.outputDeviceCount();
}

uint32_t APlugin::device(DeviceSide side) const {
    return side == DeviceSide::input ? midiPort_.inputDevice() : midiPort_.outputDevice();
}

void APlugin::selectDevice(DeviceSide side, uint32_t index) {
    if (side == DeviceSide::input) {
        midiPort_.selectInputDevice(index);
    } else {
        midiPort_.selectOutputDevice(index);
    }
}

void APlugin::deviceName(DeviceSide side, char* text, std::size_t size) const {
    const MidiDeviceName name =
        side == DeviceSide::input ? midiPort_.inputDeviceName() : midiPort_.outputDeviceName();
    copyText(text, name.characters.data(), static_cast<int32_t>(size - 1));
}

bool APlugin::deviceEnabled(DeviceSide side) const {
    return side == DeviceSide::input ? midiPort_.inputEnabled() : midiPort_.outputEnabled();
}

void APlugin::setDeviceEnabled(DeviceSide side, bool on) {
    if (side == DeviceSide::input) {
        midiPort_.setInputEnabled(on);
    } else {
        midiPort_.setOutputEnabled(on);
    }
}
