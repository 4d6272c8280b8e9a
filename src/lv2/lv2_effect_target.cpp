// The parameter table's view of the LV2 instance: the engine and the oscillator.
#include "lv2/lv2_effect.h"

float Lv2Effect::storedValue(Parameter parameter) const {
    return values_[indexOf(parameter)];
}
void Lv2Effect::setStoredValue(Parameter parameter, float value) {
    values_[indexOf(parameter)] = value;
}
float Lv2Effect::sampleRate() const {
    return static_cast<float>(sampleRate_);
}
bool Lv2Effect::resuming() const {
    return resuming_;
}
bool Lv2Effect::bypass() const {
    return engine_.bypass();
}
void Lv2Effect::setBypass(bool on) {
    engine_.setBypass(on);
}
uint8_t Lv2Effect::midiChannel() const {
    return engine_.channel();
}
void Lv2Effect::setMidiChannel(uint8_t channel) {
    engine_.setChannel(channel);
}
uint8_t Lv2Effect::statusMode() const {
    return engine_.statusMode();
}
void Lv2Effect::setStatusMode(uint8_t mode) {
    engine_.setStatusMode(mode);
}
float Lv2Effect::samplesPerMessage() const {
    return engine_.samplesPerMessage();
}
void Lv2Effect::setSamplesPerMessage(float samples) {
    engine_.setSamplesPerMessage(samples);
}
float Lv2Effect::rangeScale() const {
    return engine_.rangeScale();
}
float Lv2Effect::rangeOffset() const {
    return engine_.rangeOffset();
}
void Lv2Effect::setRange(float scale, float offset) {
    engine_.setRange(scale, offset);
}
void Lv2Effect::setAttackTime(double seconds, double sampleRate) {
    engine_.setAttackTime(seconds, sampleRate);
}
void Lv2Effect::setDecayTime(double seconds, double sampleRate) {
    engine_.setDecayTime(seconds, sampleRate);
}
void Lv2Effect::setControllerNumber(uint8_t number) {
    engine_.setControllerNumber(number);
}
void Lv2Effect::setVelocity(uint8_t velocity) {
    engine_.setVelocity(velocity);
}
uint8_t Lv2Effect::polyphony() const {
    return engine_.polyphony();
}
void Lv2Effect::setPolyphony(uint8_t polyphony) {
    engine_.setPolyphony(polyphony);
}
bool Lv2Effect::scaleNote(int32_t pitchClass) const {
    return engine_.scaleNote(pitchClass);
}
void Lv2Effect::setScaleNote(int32_t pitchClass, bool on) {
    engine_.setScaleNote(pitchClass, on);
}
int16_t Lv2Effect::shift() const {
    return engine_.shift();
}
void Lv2Effect::setShift(int16_t semitones) {
    engine_.setShift(semitones);
}
uint8_t Lv2Effect::noteThreshold() const {
    return engine_.noteThreshold();
}
void Lv2Effect::setNoteThreshold(uint8_t note) {
    engine_.setNoteThreshold(note);
}
std::array<uint8_t, 3> Lv2Effect::messageBytes() const {
    return engine_.messageBytes();
}
float Lv2Effect::lfoSweep() const {
    return lfo_.sweepTime();
}
void Lv2Effect::setLfoSweep(float seconds) {
    lfo_.setSweep(seconds);
}
float Lv2Effect::lfoAmplitude() const {
    return lfo_.amplitude();
}
void Lv2Effect::setLfoAmplitude(float amplitude) {
    lfo_.setAmplitude(amplitude);
}
float Lv2Effect::lfoFrequency() const {
    return lfo_.frequency();
}
void Lv2Effect::setLfoFrequency(float hertz) {
    lfo_.setFrequency(hertz);
}
int32_t Lv2Effect::lfoWaveform() const {
    return lfo_.waveformIndex();
}
void Lv2Effect::setLfoWaveform(int32_t index) {
    lfo_.setWaveform(index);
}
const char* Lv2Effect::lfoWaveformName() const {
    return lfo_.waveformName();
}
float Lv2Effect::lfoPhase() const {
    return lfo_.getPhase();
}
void Lv2Effect::setLfoPhase(float phase) {
    lfo_.setPhase(phase);
}
void Lv2Effect::deviceName(DeviceSide, char* text, std::size_t size) const {
    if (size > 0) {
        *text = '\0';
    }
}
