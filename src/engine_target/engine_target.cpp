// The engine's and the oscillator's settings as the parameter table drives them.
#include "engine_target/engine_target.h"

namespace {

// The rows of the waveform parameter step through the oscillator's waveforms.
static_assert(TLFO::waveformCount() - 1 == 8);

} // namespace

// These overrides are private, so callers reach them through ParameterTarget. Values pass through
// unchanged; limits are left to the engine and the oscillator.
bool EngineTarget::bypass() const {
    return engine_.bypass();
}

void EngineTarget::setBypass(bool on) {
    engine_.setBypass(on);
}

uint8_t EngineTarget::midiChannel() const {
    return engine_.channel();
}

void EngineTarget::setMidiChannel(uint8_t channel) {
    engine_.setChannel(channel);
}

uint8_t EngineTarget::statusMode() const {
    return engine_.statusMode();
}

void EngineTarget::setStatusMode(uint8_t mode) {
    engine_.setStatusMode(mode);
}

float EngineTarget::samplesPerMessage() const {
    return engine_.samplesPerMessage();
}

void EngineTarget::setSamplesPerMessage(float samples) {
    engine_.setSamplesPerMessage(samples);
}

float EngineTarget::rangeScale() const {
    return engine_.rangeScale();
}

float EngineTarget::rangeOffset() const {
    return engine_.rangeOffset();
}

void EngineTarget::setRange(float scale, float offset) {
    engine_.setRange(scale, offset);
}

// The rate comes with the call because this class stores none.
void EngineTarget::setAttackTime(double seconds, double sampleRate) {
    engine_.setAttackTime(seconds, sampleRate);
}

void EngineTarget::setDecayTime(double seconds, double sampleRate) {
    engine_.setDecayTime(seconds, sampleRate);
}

void EngineTarget::setControllerNumber(uint8_t number) {
    engine_.setControllerNumber(number);
}

void EngineTarget::setVelocity(uint8_t velocity) {
    engine_.setVelocity(velocity);
}

uint8_t EngineTarget::polyphony() const {
    return engine_.polyphony();
}

void EngineTarget::setPolyphony(uint8_t polyphony) {
    engine_.setPolyphony(polyphony);
}

bool EngineTarget::scaleNote(int32_t pitchClass) const {
    return engine_.scaleNote(pitchClass);
}

void EngineTarget::setScaleNote(int32_t pitchClass, bool on) {
    engine_.setScaleNote(pitchClass, on);
}

int16_t EngineTarget::shift() const {
    return engine_.shift();
}

void EngineTarget::setShift(int16_t semitones) {
    engine_.setShift(semitones);
}

uint8_t EngineTarget::noteThreshold() const {
    return engine_.noteThreshold();
}

void EngineTarget::setNoteThreshold(uint8_t note) {
    engine_.setNoteThreshold(note);
}

std::array<uint8_t, 3> EngineTarget::messageBytes() const {
    return engine_.messageBytes();
}

float EngineTarget::lfoSweep() const {
    return oscillator_.sweepTime();
}

// The current level is kept, so a fade under way goes on at the new speed.
void EngineTarget::setLfoSweep(float seconds) {
    oscillator_.setSweep(seconds);
}

float EngineTarget::lfoAmplitude() const {
    return oscillator_.amplitude();
}

// An amplitude of 0 switches to the silent slot, which also stops the phase; another value brings
// back the remembered waveform.
void EngineTarget::setLfoAmplitude(float amplitude) {
    oscillator_.setAmplitude(amplitude);
}

float EngineTarget::lfoFrequency() const {
    return oscillator_.frequency();
}

// The phase step is worked out from the oscillator's sample rate at this moment, so a rate change
// needs this call again. At 44100 Hz, 441 Hz takes 100 samples per cycle, a step of 2^32 / 100,
// rounded to 42949673.
void EngineTarget::setLfoFrequency(float hertz) {
    oscillator_.setFrequency(hertz);
}

int32_t EngineTarget::lfoWaveform() const {
    return oscillator_.waveformIndex();
}

// Out-of-range rows are clamped: 12 selects 8 and -1 selects 0. At amplitude 0 the choice is only
// remembered.
void EngineTarget::setLfoWaveform(int32_t index) {
    oscillator_.setWaveform(index);
}

const char* EngineTarget::lfoWaveformName() const {
    return oscillator_.waveformName();
}

// Reads the running accumulator, so the answer moves on as samples are computed.
float EngineTarget::lfoPhase() const {
    return oscillator_.getPhase();
}

// Also drops the fade-in level to 0. A phase of 0.25 is stored as -2^30 and reads back as 0.25,
// but 1 wraps to -2^31 and reads back as 0.
void EngineTarget::setLfoPhase(float phase) {
    oscillator_.setPhase(phase);
}
